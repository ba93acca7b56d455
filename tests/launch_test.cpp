// End to end: an application file built from nuv.exe, a ZIP archive and its
// comment, started under Wine against the stand-in runtime.
#include "code_page_text.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Names the stub that `SetUp` copies below the exe's folder. The closing line break lets further
// configuration lines be appended directly.
const char runtimeLine[] = "jvmdll runtime\\bin\\client\\jvm.dll\r\n";

// One finished run: the process result and what the stub VM logged. A run that never got as far as
// the VM has an empty log, which tests use as evidence.
struct Launch {
    ProcessResult result;
    std::vector<std::string> log;

    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        return logLinesStartingWith(log, prefix);
    }
    // The option texts in the order the VM received them.
    std::vector<std::string> options() const
    {
        // A log line looks like `option[0] extraInfo=null -Xfromcfg`. The inner find skips to
        // `extraInfo=`, the outer one to the space after its value, and the text behind that space
        // is the option: `-Xfromcfg`. Later spaces remain part of the option.
        std::vector<std::string> texts;
        for (const std::string& line : linesStartingWith("option["))
            texts.push_back(line.substr(line.find(' ', line.find("extraInfo=")) + 1));
        return texts;
    }
    bool has(const std::string& line) const { return logHasLine(log, line); }
};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The stub sits under `bin\client`, as in a Java home, so the same copy serves a `jvmdll`
        // line and a `JAVA_HOME` that points to `runtime`.
        makeFolders(folder + "runtime\\bin\\client\\");
        copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
        app = folder + "app.exe";
        options.removeEnvironment = machineLaunchVariables;
        scenario("STUBJVM_LOG", folder + "stub.log");
        // Declarations for the stub, separated by semicolons: a class name, then after a colon
        // what it has, as in `app.Main:main,throws`. A name without `:main` is a class that has no
        // main method.
        scenario("STUBJVM_CLASSES", "app.Main:main");
    }

    // Replaces the value if the name is already set and appends it otherwise, so a test can call
    // this for each row of a table without leaving two entries for one name. There is no way here
    // to take a variable out again.
    void scenario(const std::string& name, const std::string& value)
    {
        for (auto& variable : options.setEnvironment)
            if (variable.first == name) { variable.second = value; return; }
        options.setEnvironment.push_back({name, value});
    }

    Launch launch(const std::string& comment, const std::string& commandTail = "")
    {
        writeLauncherFile(app, comment, archiveEntries);
        return start(commandTail);
    }

    // Runs the application file as it was written.
    Launch start(const std::string& commandTail = "")
    {
        DeleteFileA((folder + "stub.log").c_str());
        options.commandTail = commandTail;
        Launch run;
        run.result = runProcess(app, options);
        run.log = readStubJvmLog(folder + "stub.log");
        EXPECT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.exitCode, 0u);
        return run;
    }

    std::string folder;
    std::string app;
    // The classes in the application's archive; every class a test expects the VM to find.
    std::vector<std::string> archiveEntries = {"app/Main.class"};
    ProcessOptions options;
};


TEST_F(LaunchTest, OptionsArriveInTheirFixedOrderFromBothSources)
{
    writeFile(folder + "app.cfg", "option -Xext1\r\nproperty ext.p=1\r\noption -Xext2\r\nproperty java.class.path=mine");
    Launch run = launch(std::string(runtimeLine) +
                        "option -Xemb\r\nproperty emb.p=%NUV_TEST_VALUE%\r\nmainclass app.Main\r\n");
    std::vector<std::string> expected = {
        "-Xext1", "-Xext2", "-Xemb", "-Dext.p=1", "-Djava.class.path=mine", "-Demb.p=%NUV_TEST_VALUE%",
        "-Djava.class.path=" + app, "-Dnuv.app.path=" + app, "-Dapplication.home=" + folder,
        "exit",
    };
    EXPECT_EQ(run.options(), expected);
    EXPECT_TRUE(run.has("create version=0x00010002 nOptions=10 ignoreUnrecognized=1"));
    // The exit hook comes last, with the function in extraInfo.
    auto hook = run.linesStartingWith("option[9] extraInfo=");
    ASSERT_EQ(hook.size(), 1u);
    EXPECT_EQ(hook[0].find("option[9] extraInfo=null"), std::string::npos) << hook[0];
    EXPECT_TRUE(run.result.boxes.empty());
}

TEST_F(LaunchTest, PropertiesAreExpandedFromTheEnvironment)
{
    scenario("NUV_TEST_VALUE", "expanded");
    // The reference is in lower case and the variable in upper case, so the lookup has to ignore
    // case.
    Launch run = launch(std::string(runtimeLine) + "property emb.p=%nuv_test_value%\r\nmainclass app.Main");
    // Guards the index below: if the VM was never created, the list is empty.
    ASSERT_FALSE(run.options().empty());
    EXPECT_EQ(run.options()[0], "-Demb.p=expanded");
}

TEST_F(LaunchTest, MainReceivesTheCommandLineArguments)
{
    struct Case { const char* commandTail; std::vector<std::string> expected; };
    // Quotes may also start in the middle of an argument: `--flag="a b"` arrives as the single
    // argument `--flag=a b`. The `-jar` row shows that arguments which look like Java's own
    // options go to `main` untouched.
    const Case cases[] = {
        {"", {"main app/Main length=0"}},
        {"first \"with space\" \"\"", {"main app/Main length=3", "arg[0]=first", "arg[1]=with space", "arg[2]="}},
        {"-jar x.jar --flag=\"a b\"", {"main app/Main length=3", "arg[0]=-jar", "arg[1]=x.jar", "arg[2]=--flag=a b"}},
    };
    for (const Case& c : cases) {
        Launch run = launch(std::string(runtimeLine) + "mainclass app.Main", c.commandTail);
        // The `main` line goes first and the arguments follow in log order, so one comparison
        // covers the class, the count, each value and any surplus argument.
        std::vector<std::string> seen = run.linesStartingWith("main ");
        for (const std::string& arg : run.linesStartingWith("arg[")) seen.push_back(arg);
        EXPECT_EQ(seen, c.expected) << c.commandTail;
        EXPECT_TRUE(run.result.boxes.empty()) << c.commandTail;
        EXPECT_TRUE(run.linesStartingWith("violation").empty());
        // The stub's tally when the VM is destroyed: local references, global references and
        // pinned strings must all have been released by then.
        EXPECT_TRUE(run.has("destroy leaked-local-refs=0 global-refs=0 pinned-strings=0"));
    }
}

TEST_F(LaunchTest, MainClassComesFromTheArchiveOnly)
{
    // The external file names a class that could be started, while the embedded comment names
    // none. The launch therefore has to fail, and with the same text as for a class that does not
    // exist.
    writeFile(folder + "app.cfg", "mainclass app.Main\r\n");
    Launch run = launch(runtimeLine);
    EXPECT_TRUE(run.linesStartingWith("main ").empty());
    ASSERT_EQ(run.result.boxes.size(), 1u);
    EXPECT_EQ(run.result.boxes[0].text, L"The main startup class could not be found.");
}

// The VM finds the application's classes through java.class.path: the launcher file's own
// archive first, then the entries the configuration adds.
TEST_F(LaunchTest, ClassesComeFromTheClassPathEntries)
{
    makeFolders(folder + "lib\\");
    writeFile(folder + "lib\\extra.jar", zipArchive("", {"app/Lib.class"}));
    makeFolders(folder + "classes\\app\\");
    writeFile(folder + "classes\\app\\Dir.class", "\xCA\xFE\xBA\xBE");
    // All four classes are declared, but `app.Ghost` lies in no class-path entry. A declaration
    // alone does not make the stub find a class.
    scenario("STUBJVM_CLASSES", "app.Main:main;app.Lib:main;app.Dir:main;app.Ghost:main");
    struct Case {
        const char* name;
        std::string configuration;
        const char* mainClass;
        std::string findLine;
        const char* boxText;  // null: main runs
    };
    // `findLine` names the entry that supplied the class, so a class found in the wrong place
    // fails too. The fourth row points `libs` at the very folder that works as `classpath` in the
    // third: a libs folder contributes its JARs, not loose class files.
    const Case cases[] = {
        {"in the launcher file", "", "app.Main", "FindClass found app/Main from " + app, nullptr},
        {"in a jar of a libs folder", "libs lib\r\n", "app.Lib",
         "FindClass found app/Lib from " + folder + "lib\\extra.jar", nullptr},
        {"in a classpath folder", "classpath classes\r\n", "app.Dir",
         "FindClass found app/Dir from " + folder + "classes", nullptr},
        {"a libs folder is not searched as a class folder", "libs classes\r\n", "app.Dir", "FindClass missing app/Dir",
         "The main startup class could not be found."},
        {"declared but in no entry", "libs lib\r\nclasspath classes\r\n", "app.Ghost",
         "FindClass missing app/Ghost", "The main startup class could not be found."},
    };
    for (const Case& c : cases) {
        Launch run = launch(std::string(runtimeLine) + c.configuration + "mainclass " + c.mainClass);
        EXPECT_TRUE(run.has(c.findLine)) << c.name;
        EXPECT_TRUE(run.linesStartingWith("violation").empty()) << c.name;
        EXPECT_TRUE(run.linesStartingWith("classpath unreadable").empty()) << c.name;
        // The outcomes exclude each other: either one box and no `main` line, or no box and
        // exactly one `main` line.
        if (c.boxText) {
            ASSERT_EQ(run.result.boxes.size(), 1u) << c.name;
            EXPECT_EQ(run.result.boxes[0].text, widen(c.boxText)) << c.name;
            EXPECT_TRUE(run.linesStartingWith("main ").empty()) << c.name;
        } else {
            EXPECT_TRUE(run.result.boxes.empty()) << c.name;
            EXPECT_EQ(run.linesStartingWith("main ").size(), 1u) << c.name;
        }
    }
}

TEST_F(LaunchTest, MinimumVersionIsCheckedAgainstTheVm)
{
    // java.version is Java's; java.vm.version (HotSpot's own build number from Java 6u14 to 8)
    // counts only when a VM has no java.version.
    struct Case { const char* minjre; const char* javaVersion; const char* vmVersion; const char* boxText; };
    // Numbers are compared as numbers: as text, `9` would beat `11`. Boxes show two parts, so `11`
    // reads 11.0 and `1.8.0_352` reads 1.8. With `1.7` required, `1.6.0_23` fails although the
    // VM's own 19.1 would pass. The value `null` makes the stub report no such property, which is
    // what opens the fallback; a `java.version` of `unknown` is present but unreadable, so
    // 17.0.2+8 is not consulted. A malformed `minjre` has its own message, whatever the VM
    // reports.
    const Case cases[] = {
        {"1.6", "1.6.0_20", "16.3-b01", nullptr},
        {"1.6", "1.5.0_22", "1.5.0_22-b03", "Java virtual machine version 1.5 is too low, require 1.6 or higher."},
        {"1.7", "1.6.0_23", "19.1-b02", "Java virtual machine version 1.6 is too low, require 1.7 or higher."},
        {"11", "1.8.0_352", "25.352-b08", "Java virtual machine version 1.8 is too low, require 11.0 or higher."},
        {"1.8", "1.8.0_352", "25.352-b08", nullptr},
        {"11", "9+181", "9+181", "Java virtual machine version 9.0 is too low, require 11.0 or higher."},
        {"11", "11.0.21", "11.0.21+9", nullptr},
        {"17.1", "17.0.9", "17.0.9+9", "Java virtual machine version 17.0 is too low, require 17.1 or higher."},
        {"11", "17.0.9", "17.0.9+9", nullptr},
        {"1.8", "null", "19.1-b02", nullptr},
        {"11", "null", "1.8.0_392-b08", "Java virtual machine version 1.8 is too low, require 11.0 or higher."},
        {"1.6", "17.0.2", "null", nullptr},
        {"1.6", "null", "null", "Can not get the virtual machine version."},
        {"1.6", "unknown", "17.0.2+8", "Can not get the virtual machine version."},
        {"java8", "17.0.2", "17.0.2+8", "The minjre setting is not a version number."},
    };
    for (const Case& c : cases) {
        // Both variables are set for every row, so no version is left over from the row before.
        scenario("STUBJVM_JAVA_VERSION", c.javaVersion);
        scenario("STUBJVM_VM_VERSION", c.vmVersion);
        Launch run = launch(std::string(runtimeLine) + "minjre " + c.minjre + "\r\nmainclass app.Main");
        if (c.boxText) {
            ASSERT_EQ(run.result.boxes.size(), 1u) << c.minjre << " " << c.javaVersion << " " << c.vmVersion;
            EXPECT_EQ(run.result.boxes[0].text, widen(c.boxText));
            EXPECT_TRUE(run.linesStartingWith("main ").empty());
        } else {
            EXPECT_TRUE(run.result.boxes.empty()) << c.minjre << " " << c.javaVersion << " " << c.vmVersion;
            EXPECT_EQ(run.linesStartingWith("main ").size(), 1u);
        }
        EXPECT_TRUE(run.linesStartingWith("violation").empty());
    }
}

TEST_F(LaunchTest, NoMinimumVersionMeansNoQuery)
{
    // The setting is present but has no value, which must count as no minimum: the VM is not asked
    // for any property and the start goes ahead.
    Launch run = launch(std::string(runtimeLine) + "minjre\r\nmainclass app.Main");
    EXPECT_TRUE(run.linesStartingWith("getProperty").empty());
    EXPECT_EQ(run.linesStartingWith("main ").size(), 1u);
}

TEST_F(LaunchTest, EveryFailureEndsInExactlyOneBox)
{
    struct Case { const char* name; std::string comment; const char* createResult; const char* text; };
    // The rows follow the launch from step to step: finding the library, its export, creating the
    // VM, the class, and its main method. Each failure has its own text.
    const Case cases[] = {
        {"no runtime", "mainclass app.Main", "0", "Java Runtime Environment not found."},
        {"no export", "jvmdll noexport\\jvm.dll\r\nmainclass app.Main", "0", "Java Runtime Environment not valid."},
        {"create fails", std::string(runtimeLine) + "mainclass app.Main", "-1", "Java Virtual Machine starts failed."},
        {"no class", std::string(runtimeLine) + "mainclass app.Missing", "0", "The main startup class could not be found."},
        {"no main", std::string(runtimeLine) + "mainclass app.Plain", "0", "The main startup class is not valid, main method missing."},
    };
    makeFolders(folder + "noexport\\");
    // This library exists at the configured path, so the search succeeds and the failure comes
    // from the missing export, not from a missing file.
    copyFileTo(stubJvmNoExportPath(), folder + "noexport\\jvm.dll");
    RegistryRecords noVendorKeys;  // holds other tests' runtime records off meanwhile
    // `app.Plain` is declared without a main method and is also put in the archive below, so it is
    // found and fails only at the method. `app.Missing` appears in neither place.
    scenario("STUBJVM_CLASSES", "app.Main:main;app.Plain");
    archiveEntries = {"app/Main.class", "app/Plain.class"};
    for (const Case& c : cases) {
        // Set for every row, so the `-1` of the create failure does not reach the class rows after
        // it.
        scenario("STUBJVM_CREATE_RESULT", c.createResult);
        Launch run = launch(c.comment);
        ASSERT_EQ(run.result.boxes.size(), 1u) << c.name;
        EXPECT_EQ(run.result.boxes[0].text, widen(c.text)) << c.name;
        EXPECT_EQ(run.result.boxes[0].caption, L"Error") << c.name;
        EXPECT_FALSE(run.result.boxes[0].hasOwner) << c.name;
    }
}

// A main class that is there but does not load names the exception in its box, which a windowed
// program's user sees; standard error still has the whole description.
TEST_F(LaunchTest, AMainClassThatDoesNotLoadNamesTheException)
{
    struct Case { const char* flags; const char* exception; const char* boxText; };
    const Case cases[] = {
        {"newer-class-file", "java.lang.UnsupportedClassVersionError: app/Main has been compiled",
         "The main startup class could not be loaded: java.lang.UnsupportedClassVersionError: app/Main has been "
         "compiled by a more recent version of the Java Runtime (class file version 65.0), this version of the "
         "Java Runtime only recognizes class file versions up to 52.0"},
        {"needs=lib.Base", "java.lang.NoClassDefFoundError: lib/Base",
         "The main startup class could not be loaded: java.lang.NoClassDefFoundError: lib/Base"},
        {"clinit-throws", "java.lang.ExceptionInInitializerError",
         "The main startup class could not be loaded: java.lang.ExceptionInInitializerError"},
    };
    for (const Case& c : cases) {
        scenario("STUBJVM_CLASSES", std::string("app.Main:main,") + c.flags);
        Launch run = launch(std::string(runtimeLine) + "mainclass app.Main");
        ASSERT_EQ(run.result.boxes.size(), 1u) << c.flags;
        EXPECT_EQ(run.result.boxes[0].text, widen(c.boxText)) << c.flags;
        std::vector<std::string> described = run.linesStartingWith("Exception in thread \"main\" ");
        ASSERT_EQ(described.size(), 1u) << c.flags;
        EXPECT_EQ(described[0].find(c.exception), std::string("Exception in thread \"main\" ").size()) << c.flags;
        EXPECT_TRUE(run.linesStartingWith("main ").empty()) << c.flags;
        EXPECT_TRUE(run.linesStartingWith("violation").empty()) << c.flags;
    }
}

TEST_F(LaunchTest, FindsTheRuntimeThroughEachSource)
{
    const std::string javaSoft = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
    const std::string ibm = "SOFTWARE\\IBM\\Java2 Runtime Environment";
    const std::string library = folder + "runtime\\bin\\client\\jvm.dll";
    struct Case { const char* order; bool javaSoftRecord, ibmRecord, javaHome; };
    // Each row provides only what its letters call for: `c` the `jvmdll` line, `s` and `i` the two
    // registry keys, `e` the environment. In the last row neither registry key has a record, so
    // the search has to move on to `JAVA_HOME`.
    const Case cases[] = {
        {"c", false, false, false},
        {"s", true, false, false},
        {"i", false, true, false},
        {"e", false, false, true},
        {"sie", false, false, true},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the object, and the records set through it, belong to a
        // single row.
        RegistryRecords records;
        if (c.javaSoftRecord) records.setRuntime(javaSoft, "1.8", library);
        if (c.ibmRecord) records.setRuntime(ibm, "1.8", library);
        // Written for every row: an empty value replaces the home that an earlier row may have
        // set.
        scenario("JAVA_HOME", c.javaHome ? folder + "runtime" : "");
        Launch run = launch(std::string("jre_order ") + c.order + "\r\n" + runtimeLine + "mainclass app.Main");
        EXPECT_TRUE(run.result.boxes.empty()) << c.order;
        EXPECT_EQ(run.linesStartingWith("main ").size(), 1u) << c.order;
    }
}

TEST_F(LaunchTest, NoSourceYieldingAPathEndsInRuntimeNotFound)
{
    RegistryRecords noVendorKeys;
    // Both the home and the `jvmdll` path lead nowhere. The working stub from `SetUp` is still on
    // disk, but no source names it, so it must not be picked up.
    scenario("JAVA_HOME", folder + "missing");
    Launch run = launch("jvmdll missing\\jvm.dll\r\nmainclass app.Main");
    ASSERT_EQ(run.result.boxes.size(), 1u);
    EXPECT_EQ(run.result.boxes[0].text, L"Java Runtime Environment not found.");
    // An empty log shows that no VM was started before the box appeared.
    EXPECT_TRUE(run.log.empty());
}

// A runtime home relative to the working directory is found only when the
// forced working directory is in place before the runtime is looked for.
TEST_F(LaunchTest, ForcedWorkingDirectoryComesBeforeTheRuntimeSearch)
{
    makeFolders(folder + "work\\rt\\bin\\client\\");
    makeFolders(folder + "elsewhere\\");
    copyFileTo(stubJvmPath(), folder + "work\\rt\\bin\\client\\jvm.dll");
    scenario("JRE_HOME", "rt");
    scenario("NUV_TEST_FOLDER", "work");
    // The process starts where there is no `rt`. Looking for the runtime before changing folder
    // would check `elsewhere\rt` and end in a box. `work` itself has to be resolved from the exe's
    // folder, since `elsewhere` does not contain it either.
    options.workingDirectory = folder + "elsewhere";
    Launch run = launch("jre_order e\r\nforcecwd %NUV_TEST_FOLDER%\r\nmainclass app.Main");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_EQ(run.linesStartingWith("main ").size(), 1u);
}

// A relative runtime home is taken from the working directory, where the search checked it: a
// runtime of the same relative path beside the exe is not loaded instead.
TEST_F(LaunchTest, TheRuntimeCheckedIsTheRuntimeLoaded)
{
    struct Case { const char* home; const char* library; };
    // In both rows the library lies directly in the home, without `bin\client`. A home of `.` is
    // the working directory itself.
    const Case cases[] = {{"rt", "rt\\jvm.dll"}, {".", "jvm.dll"}};
    for (const Case& c : cases) {
        makeFolders(folder + "rt\\");
        makeFolders(folder + "work\\rt\\");
        // The copy beside the exe lacks the export, so loading it by mistake would show up as a
        // box. The usable copy has the same relative path below `work`.
        copyFileTo(stubJvmNoExportPath(), folder + c.library);
        copyFileTo(stubJvmPath(), folder + "work\\" + c.library);
        scenario("JRE_HOME", c.home);
        options.workingDirectory = folder + "work";
        Launch run = launch("jre_order e\r\nmainclass app.Main");
        EXPECT_TRUE(run.result.boxes.empty()) << c.home;
        EXPECT_EQ(run.linesStartingWith("main ").size(), 1u) << c.home;
        // Removes this row's copy beside the exe, so that the next row starts with only its own
        // there.
        DeleteFileA((folder + c.library).c_str());
    }
}

// A 1.75 GB file beside the exe (sparse, so it takes no disk space) is no configuration: it is
// left out and the launch goes on with the archive's lines.
TEST_F(LaunchTest, AHugeFileBesideTheExeIsLeftOut)
{
    // The file opens with a valid option line, so reading even just its beginning would leave a
    // trace in the log. The size is 1792 × 1,048,576 = 1,879,048,192 bytes, still below the limit
    // of a signed 32-bit number.
    writeSparseFile(folder + "app.cfg", "option -Xfromcfg\r\n", 1792LL * 1024 * 1024);
    Launch run = launch(std::string(runtimeLine) + "mainclass app.Main");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_EQ(run.linesStartingWith("main ").size(), 1u);
    // Index 0 is the place to look, because external options are passed ahead of all others.
    EXPECT_TRUE(run.linesStartingWith("option[0] extraInfo=null -Xfromcfg").empty());
    // Deleted at once, so that a file with this nominal size does not stay behind in the scratch
    // folder.
    DeleteFileA((folder + "app.cfg").c_str());
}

// To a VM an empty class-path entry is the working directory. The launcher adds none of its own
// (empty classpath pieces are skipped), but an environment variable that is defined and empty
// brings one, so classes in the working directory are then found.
TEST_F(LaunchTest, TheWorkingDirectoryJoinsTheClassPathOnlyThroughAnEmptyEntry)
{
    makeFolders(folder + "work\\app\\");
    writeFile(folder + "work\\app\\Cwd.class", "\xCA\xFE\xBA\xBE");
    options.workingDirectory = folder + "work";
    scenario("STUBJVM_CLASSES", "app.Main:main;app.Cwd:main");
    struct Case { const char* name; const char* classpathLine; const char* variable; bool found; };
    // The second row has empty pieces before, between and after a JAR name and must behave like no
    // classpath line at all. Only the variables that are defined and empty make the class visible.
    const Case cases[] = {
        {"nothing added", "", nullptr, false},
        {"empty classpath pieces", "classpath ;;x.jar;;\r\n", nullptr, false},
        {"CLASSPATH defined and empty", "", "CLASSPATH", true},
        {"CLASS_PATH defined and empty", "", "CLASS_PATH", true},
    };
    for (const Case& c : cases) {
        // The options are saved and put back because `scenario` cannot remove a variable, and an
        // empty value is no substitute: being defined and empty is the very condition tested.
        ProcessOptions saved = options;
        if (c.variable) options.setEnvironment.push_back({c.variable, ""});
        Launch run = launch(std::string(runtimeLine) + c.classpathLine + "mainclass app.Cwd");
        options = saved;
        // The stub logs the working-directory entry as a single dot. `has` compares whole lines,
        // so a longer path that begins with a dot would not match.
        EXPECT_EQ(run.has("FindClass found app/Cwd from ."), c.found) << c.name;
        EXPECT_EQ(run.result.boxes.empty(), c.found) << c.name;
    }
}

// A signer appends its certificate table right after the comment of a file that ends at a
// multiple of 8 bytes: the last value ends there all the same.
TEST_F(LaunchTest, ASignedProgramWithoutAFinalLineBreakFindsItsMainClass)
{
    std::string comment = std::string(runtimeLine) + "mainclass app.Main";
    // Spaces before a key are skipped: they bring the file to a multiple of 8 bytes.
    while (launcherFileBytes(comment).size() % 8 != 0) comment.insert(0, " ");
    writeFile(app, signedFile(launcherFileBytes(comment), certificateTable(0x05C8)));
    Launch run = start();
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.has("FindClass found app/Main from " + app));
    EXPECT_EQ(run.linesStartingWith("main ").size(), 1u);
}

TEST_F(LaunchTest, ExceptionFromMainShowsNoBox)
{
    // The class starts normally and then throws. The exception belongs to the Java program and
    // goes to the VM's own report; `launch` still expects exit code 0.
    scenario("STUBJVM_CLASSES", "app.Main:main,throws");
    Launch run = launch(std::string(runtimeLine) + "mainclass app.Main");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.has("Exception in thread \"main\" java.lang.RuntimeException: thrown by app.Main.main"));
}

TEST_F(LaunchTest, ProcessWaitsForNonDaemonThreads)
{
    scenario("STUBJVM_CLASSES", "app.Main:main,thread=300");
    Launch run = launch(std::string(runtimeLine) + "mainclass app.Main");
    // Index of the first log line with this prefix, or -1 if there is none.
    auto position = [&](const std::string& prefix) {
        for (size_t i = 0; i < run.log.size(); ++i)
            if (run.log[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
        return -1;
    };
    // Needed before the comparison: a missing `thread-end` would give -1, which is less than any
    // real position, and the order check would pass. A missing `destroy` line gives -1 on the
    // right-hand side and fails by itself.
    ASSERT_GE(position("thread-end"), 0);
    EXPECT_LT(position("thread-end"), position("destroy leaked"));
}

}  // namespace
