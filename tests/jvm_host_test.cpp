#include "launch/jvm_host.h"

#include "stub_jvm.h"
#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// These lines are compared whole, so a single leaked reference or pinned string changes the text
// and fails the test.
const char* const cleanDetach = "detach thread=main leaked-local-refs=0";
const char* const cleanDestroy = "destroy leaked-local-refs=0 global-refs=0 pinned-strings=0";

int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(logLinesStartingWith(lines, prefix).size());
}

// Each expected line occurs, after the one before it.
::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // Moves forward only, and unrelated lines in between are allowed: the log a, x, b satisfies
    // {a, b} but not {b, a}. A line expected twice must also occur twice, since each match is
    // stepped over. Extra lines go unnoticed, which is why tests also count them by prefix.
    size_t next = 0;
    for (const std::string& line : expected) {
        while (next < lines.size() && lines[next] != line) ++next;
        if (next == lines.size()) return ::testing::AssertionFailure() << "missing or out of order: " << line;
        ++next;
    }
    return ::testing::AssertionSuccess();
}

void expectNoViolations(const std::vector<std::string>& lines)
{
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("violation:", 0), std::string::npos) << line;
}

// Read-outs of the stand-in while its VM runs.
int liveLocalReferences() { return stubJvmReadOut(stubJvmPath(), "stubjvm_localRefCount"); }
int pendingException() { return stubJvmReadOut(stubJvmPath(), "stubjvm_exceptionPending"); }
int pinnedStrings() { return stubJvmReadOut(stubJvmPath(), "stubjvm_pinnedStringCount"); }

// GetModuleHandleA takes no reference, so asking does not keep the library loaded. An empty name
// counts as not loaded without asking Windows.
bool isLoaded(const std::string& library) { return !library.empty() && GetModuleHandleA(library.c_str()); }

std::string currentDirectory()
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return std::string(folder, length);
}

std::string currentPath()
{
    // An unset PATH gives a null pointer and is reported as empty; a test that must tell the two
    // apart calls getenv itself.
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

// Every case gets its own log and scenario. The host widens PATH for good, so it is put back.
class JvmHostTest : public ::testing::Test {
protected:
    void SetUp() override { savedPath_ = currentPath(); }

    void TearDown() override
    {
        _putenv(("PATH=" + savedPath_).c_str());
        clearStubJvmScenario();
    }

    // Must come before the case sets its own scenario, because it clears the variables of the
    // previous one. The index becomes part of the folder name, so each case writes a log of its
    // own.
    void startCase(int index)
    {
        clearStubJvmScenario();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        logPath_ = scratchFolder(test + "-" + std::to_string(index)) + "jvm.log";
        setStubJvmScenario(STUBJVM_LOG_VARIABLE, logPath_);
    }

    std::vector<std::string> log() const { return readStubJvmLog(logPath_); }

    std::string savedPath_;
    std::string logPath_;
};

TEST_F(JvmHostTest, PassesTheOptionsOnceInOrder)
{
    struct Case {
        std::vector<const char*> options;
    };
    // Covers no options at all, a value with spaces, a class path with a semicolon, and a property
    // with an empty value.
    const Case cases[] = {
        {{}},
        {{"-Dname=value"}},
        {{"-Xmx64m", "-Dwith space=a b", "-Djava.class.path=C:\\app\\app.exe;C:\\lib\\x.jar", "-Dempty="}},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The index is raised here, before the messages below use it: the first case logs in the
        // folder ending in "-0" but is reported as "case 1".
        startCase(index++);
        JvmHost host;
        for (const char* option : c.options) host.addOption(option);
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        host.release();

        std::vector<std::string> expected = {"create version=0x00010002 nOptions=" + std::to_string(c.options.size()) +
                                             " ignoreUnrecognized=1"};
        // The number in brackets is the position in the array given to the VM, so this checks the
        // order as well as the text.
        for (size_t i = 0; i < c.options.size(); ++i)
            expected.push_back("option[" + std::to_string(i) + "] extraInfo=null " + c.options[i]);
        expected.push_back("create result=0");
        std::vector<std::string> lines = log();
        EXPECT_TRUE(inOrder(lines, expected)) << "case " << index;
        // The ordered comparison would let an additional option pass; the count does not.
        EXPECT_EQ(countStartingWith(lines, "option["), static_cast<int>(c.options.size()));
        expectNoViolations(lines);
    }
}

TEST_F(JvmHostTest, FailuresToCreateGiveTheirCodes)
{
    struct Case {
        std::string library;
        const char* createResult;
        LaunchError expected;
    };
    // A null createResult marks the rows that fail before the VM is asked for. A library that is
    // absent and one that lacks the export give different codes, while both failing results of the
    // create call give the same one.
    const Case cases[] = {
        {binFolder() + "no-such-runtime\\jvm.dll", nullptr, RuntimeNotFound},
        {"", nullptr, RuntimeNotFound},
        {stubJvmNoExportPath(), nullptr, RuntimeNotValid},
        {stubJvmPath(), "-1", VmCreateFailed},
        {stubJvmPath(), "-6", VmCreateFailed},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        if (c.createResult) setStubJvmScenario(STUBJVM_CREATE_RESULT_VARIABLE, c.createResult);
        JvmHost host;
        host.addOption("-Dkept=no");
        EXPECT_EQ(host.createVm(c.library.c_str()), c.expected) << "case " << index;
        // Released twice, as after a failure nothing must be left to tear down.
        host.release();
        host.release();
        // The library must be unloaded even when it was loaded successfully and only the creation
        // failed.
        EXPECT_FALSE(isLoaded(c.library)) << "case " << index;

        std::vector<std::string> lines = log();
        // Only these rows get as far as the create call. For the others the log must not contain
        // its result line.
        bool reachedCreate = c.expected == VmCreateFailed;
        EXPECT_EQ(logHasLine(lines, std::string("create result=") + (c.createResult ? c.createResult : "")),
                  reachedCreate)
            << "case " << index;
        // No VM came into being, so nothing may be detached or destroyed, in spite of the two
        // releases.
        EXPECT_EQ(countStartingWith(lines, "detach"), 0);
        EXPECT_EQ(countStartingWith(lines, "destroy"), 0);
        expectNoViolations(lines);
    }
}

TEST_F(JvmHostTest, RetriesOnceWithTheParentOfTheLibraryFolderOnPath)
{
    // The folder is added with "\.." at its end and is not shortened, so the comparison needs this
    // exact spelling.
    const std::string dependencyParent = binFolder() + "stubjvm-dep\\bin\\client\\..";
    // The layout reproduces a real runtime: without the wider PATH its DLLs are not found.
    HMODULE direct = LoadLibraryA(stubJvmDependencyPath().c_str());
    if (direct) FreeLibrary(direct);
    ASSERT_EQ(direct, nullptr) << "nuvstubdep.dll was found without the PATH retry";

    struct Case {
        std::string library;
        bool pathUnset;
        LaunchError expected;
        std::string appended;  // to PATH; empty when PATH stays as it was
    };
    // PATH stays as it was when the first load works. It is widened for a retry otherwise, and
    // stays widened even if the retry fails too: C:\nowhere\jvm.dll adds ";C:\nowhere\..".
    const Case cases[] = {
        {stubJvmPath(), false, LaunchSucceeded, ""},
        {stubJvmDependencyPath(), false, LaunchSucceeded, ";" + dependencyParent},
        {stubJvmDependencyPath(), true, LaunchSucceeded, ";" + dependencyParent},
        {"C:\\nowhere\\jvm.dll", false, RuntimeNotFound, ";C:\\nowhere\\.."},
        // Only full folders go on PATH: a relative path is made full first, and no path adds nothing.
        {"nuv-absent-jvm.dll", false, RuntimeNotFound, ";" + currentDirectory() + "\\.."},
        {"", false, RuntimeNotFound, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        // Giving _putenv an empty value removes the variable, so PATH is then missing rather than
        // empty. The assertion below confirms this for both kinds of row.
        _putenv(("PATH=" + (c.pathUnset ? std::string() : savedPath_)).c_str());
        ASSERT_EQ(std::getenv("PATH") == nullptr, c.pathUnset);
        JvmHost host;
        EXPECT_EQ(host.createVm(c.library.c_str()), c.expected) << "case " << index;
        // With PATH unset the expected value begins with the semicolon, because the separator is
        // added even when nothing stands before it.
        EXPECT_EQ(currentPath(), (c.pathUnset ? std::string() : savedPath_) + c.appended) << "case " << index;
        host.release();
        // Put back within the loop, as the widened PATH would let the next case find its DLLs
        // without a retry.
        _putenv(("PATH=" + savedPath_).c_str());
        expectNoViolations(log());
    }
}

// The library loaded is the one named: a relative path is taken from the current directory,
// not from the test program's folder that the loader would search first, and the runtime's
// own DLLs never come from the current directory.
TEST_F(JvmHostTest, LoadsExactlyTheNamedLibrary)
{
    // The current directory belongs to the whole process and is changed below, so it is kept to be
    // restored at the end.
    const std::string saved = currentDirectory();
    const std::string work = scratchFolder("LoadsExactlyTheNamedLibrary");
    const std::string besideTests = binFolder() + "nuv-named-rt\\";
    makeFolders(besideTests);
    makeFolders(work + "nuv-named-rt\\");
    // The same relative name exists in two places. The copy beside the tests lacks the create
    // export, so loading that one would give RuntimeNotValid instead of success.
    copyFileTo(stubJvmNoExportPath(), besideTests + "jvm.dll");
    copyFileTo(stubJvmPath(), work + "nuv-named-rt\\jvm.dll");
    // A DLL of the dependency's name, without its export, planted in the current directory.
    copyFileTo(stubNativesPath(), work + "nuvstubdep.dll");
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    struct Case { std::string library; LaunchError expected; };
    // The second row needs the runtime's own nuvstubdep.dll. The planted one lacks the export, so
    // picking it up would make the load fail.
    const Case cases[] = {
        {"nuv-named-rt\\jvm.dll", LaunchSucceeded},
        {stubJvmDependencyPath(), LaunchSucceeded},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        JvmHost host;
        EXPECT_EQ(host.createVm(c.library.c_str()), c.expected) << c.library;
        host.release();
        expectNoViolations(log());
        // Otherwise the folder added for one case would still be on PATH in the next.
        _putenv(("PATH=" + savedPath_).c_str());
    }
    SetCurrentDirectoryA(saved.c_str());
    // This folder lies beside the test program and not in the scratch area, so no later run would
    // clear it away.
    DeleteFileA((besideTests + "jvm.dll").c_str());
    RemoveDirectoryA(besideTests.c_str());
}

TEST_F(JvmHostTest, FindsTheMainClassAndItsMethod)
{
    const std::string mainMethod = "main ([Ljava/lang/String;)V";
    struct Case {
        const char* classes;
        const char* mainClass;
        LaunchError expected;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"app.Main:main", "app.Main", LaunchSucceeded,
         {"FindClass found app/Main", "GetStaticMethodID found app/Main " + mainMethod, "main app/Main length=0"}},
        {"com.example.deep.App:main", "com.example.deep.App", LaunchSucceeded,
         {"FindClass found com/example/deep/App", "main com/example/deep/App length=0"}},
        {"app.Main:main", "app/Main", LaunchSucceeded, {"FindClass found app/Main", "main app/Main length=0"}},
        {"app.Outer$Inner:main", "app.Outer$Inner", LaunchSucceeded,
         {"FindClass found app/Outer$Inner", "main app/Outer$Inner length=0"}},
        {"app.Main:main", "app.Other", MainClassNotFound,
         {"FindClass missing app/Other", "Exception in thread \"main\" java.lang.NoClassDefFoundError: app/Other"}},
        {"app.Main:main", "", MainClassNotFound,
         {"FindClass missing ", "Exception in thread \"main\" java.lang.NoClassDefFoundError: "}},
        {"app.Plain", "app.Plain", MainMethodMissing,
         {"GetStaticMethodID missing app/Plain " + mainMethod,
          "Exception in thread \"main\" java.lang.NoSuchMethodError: main"}},
        {"app.Boom:main,clinit-throws", "app.Boom", MainClassNotLoadable,
         {"GetStaticMethodID init-failed app/Boom " + mainMethod,
          "Exception in thread \"main\" java.lang.ExceptionInInitializerError"}},
        {"app.Boom:main,throws", "app.Boom", LaunchSucceeded,
         {"main app/Boom length=0",
          "Exception in thread \"main\" java.lang.RuntimeException: thrown by app.Boom.main"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, c.classes);
        JvmHost host;
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        EXPECT_EQ(host.runMain(c.mainClass, 0, nullptr), c.expected) << "case " << index;
        EXPECT_EQ(liveLocalReferences(), 0) << "case " << index;
        EXPECT_EQ(pendingException(), 0) << "case " << index;
        host.release();

        std::vector<std::string> lines = log();
        std::vector<std::string> expected = c.lines;
        expected.push_back(cleanDetach);
        expected.push_back(cleanDestroy);
        EXPECT_TRUE(inOrder(lines, expected)) << "case " << index;
        EXPECT_EQ(countStartingWith(lines, "Exception in thread"), c.lines.back().rfind("Exception", 0) == 0 ? 1 : 0);
        expectNoViolations(lines);
    }
}

// A class that is not there gives MainClassNotFound; one that is there but does not load gives
// MainClassNotLoadable with the exception's text, which is printed all the same.
TEST_F(JvmHostTest, TellsAMissingMainClassFromOneThatDoesNotLoad)
{
    const std::string longName = "app.L" + std::string(600, 'x');
    const std::string newer = "java.lang.UnsupportedClassVersionError: app/Main has been compiled by a more recent "
                              "version of the Java Runtime (class file version 65.0), this version of the Java "
                              "Runtime only recognizes class file versions up to 52.0";
    struct Case {
        const char* what;
        std::string classes;
        const char* mainClass;
        LaunchError expected;
        std::string failure;  // the text for the box
        std::string described;  // what standard error shows, after "Exception in thread "main" "
    };
    const Case cases[] = {
        {"absent", "app.Main:main", "app.Other", MainClassNotFound, "", "java.lang.NoClassDefFoundError: app/Other"},
        {"absent, written with slashes", "app.Main:main", "app/Other", MainClassNotFound, "",
         "java.lang.NoClassDefFoundError: app/Other"},
        {"a class file of a newer Java", "app.Main:main,newer-class-file", "app.Main", MainClassNotLoadable, newer,
         newer},
        {"the class it extends is missing", "app.Main:main,needs=app.Base", "app.Main", MainClassNotLoadable,
         "java.lang.NoClassDefFoundError: app/Base", "java.lang.NoClassDefFoundError: app/Base"},
        {"a missing class named like a part of it", "app.Main:main,needs=app.Main.Inner", "app.Main",
         MainClassNotLoadable, "java.lang.NoClassDefFoundError: app/Main/Inner",
         "java.lang.NoClassDefFoundError: app/Main/Inner"},
        {"its initialiser throws", "app.Main:main,clinit-throws", "app.Main", MainClassNotLoadable,
         "java.lang.ExceptionInInitializerError", "java.lang.ExceptionInInitializerError"},
        {"no main method", "app.Main", "app.Main", MainMethodMissing, "", "java.lang.NoSuchMethodError: main"},
        {"a long text is cut", "app.Main:main,needs=" + longName, "app.Main", MainClassNotLoadable,
         ("java.lang.NoClassDefFoundError: app/L" + std::string(600, 'x')).substr(0, 500) + "...",
         "java.lang.NoClassDefFoundError: app/L" + std::string(600, 'x')},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, c.classes);
        JvmHost host;
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        TextBuffer failure("left over");
        EXPECT_EQ(host.runMain(c.mainClass, 0, nullptr, &failure), c.expected) << c.what;
        EXPECT_EQ(std::string(failure.c_str()), c.failure) << c.what;
        EXPECT_EQ(liveLocalReferences(), 0) << c.what;
        EXPECT_EQ(pendingException(), 0) << c.what;
        host.release();

        std::vector<std::string> lines = log();
        EXPECT_EQ(logLinesStartingWith(lines, "Exception in thread"),
                  std::vector<std::string>{"Exception in thread \"main\" " + c.described})
            << c.what;
        EXPECT_TRUE(logLinesStartingWith(lines, "main ").empty()) << c.what;
        EXPECT_TRUE(logHasLine(lines, cleanDestroy)) << c.what;
        expectNoViolations(lines);
    }
}

TEST_F(JvmHostTest, PassesTheArgumentsInOrder)
{
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("a" + std::to_string(i));
    struct Case {
        std::vector<const char*> arguments;
        std::vector<std::string> lines;
    };
    // Empty arguments keep their places, and a null argument arrives as an empty string, so the
    // length of the array stays the same.
    std::vector<Case> cases = {
        {{}, {"main app/Main length=0"}},
        {{"one", "two words", "C:\\path\\file.txt"},
         {"main app/Main length=3", "arg[0]=one", "arg[1]=two words", "arg[2]=C:\\path\\file.txt"}},
        {{"", "x", ""}, {"main app/Main length=3", "arg[0]=", "arg[1]=x", "arg[2]="}},
        {{nullptr, "after null"}, {"main app/Main length=2", "arg[0]=", "arg[1]=after null"}},
    };
    // More arguments than a thread may hold local references at once.
    Case longList{{}, {"main app/Main length=40"}};
    for (size_t i = 0; i < many.size(); ++i) {
        // Stores pointers into the strings of `many`, so that vector must stay unchanged and alive
        // until the cases have run.
        longList.arguments.push_back(many[i].c_str());
        longList.lines.push_back("arg[" + std::to_string(i) + "]=" + many[i]);
    }
    cases.push_back(longList);

    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main");
        JvmHost host;
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        // Builds the char* array that runMain expects; the casts only remove const. In the first
        // row it is empty and the count passed is 0.
        std::vector<char*> arguments;
        for (const char* argument : c.arguments) arguments.push_back(const_cast<char*>(argument));
        EXPECT_EQ(host.runMain("app.Main", static_cast<int>(arguments.size()), arguments.data()), LaunchSucceeded);
        // With 40 arguments this would show a reference kept for each string.
        EXPECT_EQ(liveLocalReferences(), 0) << "case " << index;
        host.release();

        std::vector<std::string> lines = log();
        EXPECT_TRUE(inOrder(lines, c.lines)) << "case " << index;
        EXPECT_EQ(countStartingWith(lines, "arg["), static_cast<int>(c.arguments.size()));
        EXPECT_TRUE(logHasLine(lines, cleanDestroy));
        expectNoViolations(lines);
    }
}

TEST_F(JvmHostTest, NonAsciiTextGoesThroughTheAnsiCodePage)
{
    // The bytes below have their intended meaning only in this code page, so the test is skipped
    // elsewhere.
    if (GetACP() != 1252) GTEST_SKIP() << "written for code page 1252, this is " << GetACP();
    startCase(0);
    setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Caf\xE9:main");
    JvmHost host;
    host.addOption("-Dname=\xE9t\xE9");
    ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
    char argument[] = "na\xEFve \x80";
    char* arguments[] = {argument};
    EXPECT_EQ(host.runMain("app.Caf\xE9", 1, arguments), LaunchSucceeded);
    host.release();

    std::vector<std::string> lines = log();
    // The log holds UTF-8. The single byte E9 becomes C3 A9, EF becomes C3 AF, and 80, the euro
    // sign in code page 1252, becomes the three bytes E2 82 AC. Options, class names and arguments
    // are each checked.
    EXPECT_TRUE(inOrder(lines, {"option[0] extraInfo=null -Dname=\xC3\xA9t\xC3\xA9", "FindClass found app/Caf\xC3\xA9",
                                "main app/Caf\xC3\xA9 length=1", "arg[0]=na\xC3\xAFve \xE2\x82\xAC"}));
    expectNoViolations(lines);
}

TEST_F(JvmHostTest, QueriesTheVmVersion)
{
    struct Case {
        const char* javaVersion;  // null: the stand-in's default
        const char* vmVersion;    // null: the stand-in's default
        const char* system;
        bool expected;
        const char* out;
        bool asksVmVersion;
    };
    // java.vm.version is asked for only if java.version is null, so the row with 1.8.0_352 never
    // reaches it. If both are null the query still returns true and leaves the buffer alone: true
    // means that the properties could be asked for, not that a version was found.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true, "17.0.2", false},
        {"1.8.0_352", "25.352-b08", nullptr, true, "1.8.0_352", false},
        {"null", "1.8.0_392-b08", nullptr, true, "1.8.0_392-b08", true},
        {"null", "null", nullptr, true, "before", true},
        {nullptr, nullptr, "hidden", false, "before", false},
        {nullptr, nullptr, "no-getProperty", false, "before", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        startCase(index++);
        if (c.javaVersion) setStubJvmScenario(STUBJVM_JAVA_VERSION_VARIABLE, c.javaVersion);
        if (c.vmVersion) setStubJvmScenario(STUBJVM_VM_VERSION_VARIABLE, c.vmVersion);
        if (c.system) setStubJvmScenario(STUBJVM_SYSTEM_VARIABLE, c.system);
        JvmHost host;
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        // A recognisable start value, so that a buffer left untouched can be told from one that
        // was emptied.
        TextBuffer out("before");
        EXPECT_EQ(host.queryVmVersion(out), c.expected) << "case " << index;
        EXPECT_STREQ(out.c_str(), c.out) << "case " << index;
        EXPECT_EQ(liveLocalReferences(), 0) << "case " << index;
        EXPECT_EQ(pendingException(), 0) << "case " << index;
        // A string whose characters were fetched but not given back would show up here.
        EXPECT_EQ(pinnedStrings(), 0) << "case " << index;
        host.release();

        std::vector<std::string> lines = log();
        EXPECT_EQ(logHasLine(lines, "getProperty java.version"), c.expected) << "case " << index;
        EXPECT_EQ(logHasLine(lines, "getProperty java.vm.version"), c.asksVmVersion) << "case " << index;
        // The query clears what it meets without printing it.
        EXPECT_EQ(countStartingWith(lines, "Exception in thread"), 0);
        EXPECT_TRUE(inOrder(lines, {cleanDetach, cleanDestroy})) << "case " << index;
        expectNoViolations(lines);
    }
}

// Covers a host that never had a VM and one whose VM is gone. Both must answer false and leave the
// buffer as it was.
TEST_F(JvmHostTest, QueryNeedsARunningVm)
{
    startCase(0);
    TextBuffer out("before");
    JvmHost neverCreated;
    EXPECT_FALSE(neverCreated.queryVmVersion(out));

    JvmHost released;
    ASSERT_EQ(released.createVm(stubJvmPath().c_str()), LaunchSucceeded);
    released.release();
    EXPECT_FALSE(released.queryVmVersion(out));
    EXPECT_STREQ(out.c_str(), "before");
}

TEST_F(JvmHostTest, ReleaseTearsDownOnceAndFreesTheLibrary)
{
    startCase(0);
    JvmHost host;
    ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
    // Shows that the check can see the library while it is loaded, which gives the opposite result
    // after release its meaning.
    ASSERT_TRUE(isLoaded(stubJvmPath()));
    host.release();
    EXPECT_FALSE(isLoaded(stubJvmPath()));
    // The second call must do nothing; the counts below would otherwise be 2.
    host.release();

    std::vector<std::string> lines = log();
    EXPECT_TRUE(inOrder(lines, {cleanDetach, cleanDestroy}));
    EXPECT_EQ(countStartingWith(lines, "detach"), 1);
    EXPECT_EQ(countStartingWith(lines, "destroy"), 1);
    expectNoViolations(lines);
}

TEST_F(JvmHostTest, ReleaseWaitsForTheApplicationsThreads)
{
    // Each scenario leaves an application thread running for 300 ms after main is over, once with
    // main returning normally and once with main throwing.
    const char* const scenarios[] = {"app.Main:main,thread=300", "app.Main:main,throws,thread=300"};
    int index = 0;
    for (const char* classes : scenarios) {
        startCase(index++);
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, classes);
        JvmHost host;
        ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
        EXPECT_EQ(host.runMain("app.Main", 0, nullptr), LaunchSucceeded);
        host.release();

        std::vector<std::string> lines = log();
        EXPECT_TRUE(logHasLine(lines, "destroy waiting non-daemon-threads=1")) << classes;
        // The order is the point: the thread's end must be logged before the VM is destroyed, so
        // release() cannot have cut the thread short.
        EXPECT_TRUE(inOrder(lines, {"thread-start app/Main ms=300", "thread-end app/Main", cleanDestroy})) << classes;
        expectNoViolations(lines);
    }
}

}  // namespace
