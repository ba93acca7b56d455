// The stand-in runtime must catch misuse, or the launcher's tests would prove nothing.
#include "launcher_file.h"
#include "process_runner.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <jni.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A VM of the stand-in, created directly through its export.
class StubVm {
public:
    // Loads the DLL and creates the VM at once. A failed load or a failed creation leaves vm_ and
    // env_ null, which the destructor accepts, so tests check env() for null before they use it.
    // The options are taken by value because JavaVMOption wants writable char pointers.
    explicit StubVm(std::vector<std::string> options = {}) : module_(LoadLibraryA(stubJvmPath().c_str()))
    {
        if (!module_) return;
        using Create = jint(JNICALL*)(JavaVM**, void**, void*);
        std::vector<JavaVMOption> vmOptions;
        // Iterates by reference: the pointers must lead into the parameter's own strings, which
        // live until the constructor returns. A copy per round would leave them dangling before
        // JNI_CreateJavaVM reads them.
        for (std::string& option : options) vmOptions.push_back({&option[0], nullptr});
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_2;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        args.ignoreUnrecognized = JNI_TRUE;
        // The result code is dropped; a failure shows as a null env().
        exported<Create>(module_, "JNI_CreateJavaVM")(&vm_, reinterpret_cast<void**>(&env_), &args);
    }
    // The VM goes before the library, because the function table behind vm_ belongs to the DLL.
    // Tests that read the log or the stamps put the StubVm in an inner block, so that the VM has
    // ended by then.
    ~StubVm()
    {
        if (vm_) vm_->DestroyJavaVM();
        if (module_) FreeLibrary(module_);
    }
    // A copy would destroy the same VM and free the same module a second time.
    StubVm(const StubVm&) = delete;
    StubVm& operator=(const StubVm&) = delete;

    JNIEnv* env() const { return env_; }
    HMODULE module() const { return module_; }
    // Asks the loaded DLL on each call, so it needs a successful load and a living StubVm; a test
    // that compares the count later has to copy it out first.
    int violations() const { return exported<StubJvmViolationCount>(module_, "stubjvm_violationCount")(); }

private:
    HMODULE module_;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

// An object of a class the stand-in knows, as a local reference of the calling thread.
jobject newStubObject(const char* className)
{
    using New = jobject (*)(const char*);
    // GetModuleHandleA finds the DLL without adding a reference to it, so this works only while a
    // StubVm keeps it loaded. The caller deletes the returned reference.
    return exported<New>(GetModuleHandleA(stubJvmPath().c_str()), "stubjvm_newObject")(className);
}

class StubJvmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearStubJvmScenario();
        // Classes are declared here with dots, while FindClass is asked with slashes: app.Main
        // becomes app/Main. A test that needs other classes sets the variable again and replaces
        // this whole list.
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main");
    }
    void TearDown() override { clearStubJvmScenario(); }
};

// Each case breaks one rule and otherwise releases what it made, in a VM of its own. Expecting
// exactly 1 therefore catches both a missed misuse and one that is counted twice or upsets the
// correct calls after it.
TEST_F(StubJvmTest, EachMisuseIsOneViolation)
{
    using Misuse = std::function<void(JNIEnv*)>;
    struct Case {
        const char* name;
        Misuse misuse;
    };
    const Case cases[] = {
        {"delete a local reference twice",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             env->DeleteLocalRef(text);
             // The first delete was in order; this one is the violation.
             env->DeleteLocalRef(text);
         }},
        {"use a deleted reference",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             env->DeleteLocalRef(text);
             env->GetStringLength(text);
         }},
        {"delete a global reference as a local one",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             jobject global = env->NewGlobalRef(text);
             // The wrong delete must leave the global reference alive, or the correct
             // DeleteGlobalRef that follows would be a second violation.
             env->DeleteLocalRef(global);
             env->DeleteGlobalRef(global);
             env->DeleteLocalRef(text);
         }},
        {"call FindClass with an exception pending",
         [](JNIEnv* env) {
             // This lookup fails by design: it leaves the exception pending that makes the next
             // FindClass the misuse. Failing to find a class is no violation in itself.
             env->FindClass("app/Missing");
             env->FindClass("java/lang/String");
             env->ExceptionClear();
         }},
        {"release chars of another string",
         [](JNIEnv* env) {
             jstring one = env->NewStringUTF("one");
             jstring two = env->NewStringUTF("two");
             const jchar* chars = env->GetStringChars(one, nullptr);
             // The refused release must leave the chars held by `one`, so that the release after
             // it is still correct and adds nothing to the count.
             env->ReleaseStringChars(two, chars);
             env->ReleaseStringChars(one, chars);
             env->DeleteLocalRef(one);
             env->DeleteLocalRef(two);
         }},
        {"hold more than 16 local references",
         [](JNIEnv* env) {
             // JNI promises room for 16 local references unless the caller asks for more, so the
             // 17th is the violation. The deletes afterwards must all be accepted.
             jstring held[17];
             for (jstring& text : held) text = env->NewStringUTF("x");
             for (jstring text : held) env->DeleteLocalRef(text);
         }},
        {"call a static method through the wrong Call function",
         [](JNIEnv* env) {
             jclass main = env->FindClass("app/Main");
             jmethodID method = env->GetStaticMethodID(main, "main", "([Ljava/lang/String;)V");
             // The method is found correctly with its signature ending in V; only the Object
             // variant of the call disagrees with it.
             env->CallStaticObjectMethod(main, method, nullptr);
             env->DeleteLocalRef(main);
         }},
        {"pass text that is not modified UTF-8", [](JNIEnv* env) { env->DeleteLocalRef(env->NewStringUTF("\xFF")); }},
        {"read an int through a long field",
         [](JNIEnv* env) {
             jobject object = newStubObject("nuvtest/LongHandle");
             jclass type = env->GetObjectClass(object);
             // The field ID is valid for this object and its signature is J, a long; the fault
             // lies only in reading it as an int.
             env->GetIntField(object, env->GetFieldID(type, "h", "J"));
             env->DeleteLocalRef(type);
             env->DeleteLocalRef(object);
         }},
        {"read a field of another class's object",
         [](JNIEnv* env) {
             jobject object = newStubObject("nuvtest/IntHandle");
             jobject set = newStubObject("java/util/HashSet");
             jclass type = env->GetObjectClass(object);
             // The field is an int and is read as one, so the type check has nothing to object to.
             // What is wrong is the object: the ID comes from IntHandle, the object is a HashSet.
             env->GetIntField(set, env->GetFieldID(type, "h", "I"));
             // The cast gives the list a single element type, since jclass and jobject are
             // different pointer types in C++.
             for (jobject local : {object, set, static_cast<jobject>(type)}) env->DeleteLocalRef(local);
         }},
        {"set a field through a made-up field ID",
         [](JNIEnv* env) {
             jobject object = newStubObject("java/util/HashSet");
             env->SetIntField(object, reinterpret_cast<jfieldID>(0x1234), 1);
             env->DeleteLocalRef(object);
         }},
        {"call a void method through CallBooleanMethod",
         [](JNIEnv* env) {
             jobject callback = newStubObject("nuvtest/RecordingCallback");
             jclass type = env->GetObjectClass(callback);
             // The int argument fits (I)V, which leaves the return type, void against boolean, as
             // the only mismatch.
             env->CallBooleanMethod(callback, env->GetMethodID(type, "OnMenuCommand", "(I)V"), 1);
             env->DeleteLocalRef(type);
             env->DeleteLocalRef(callback);
         }},
        {"call a method on an object of another class",
         [](JNIEnv* env) {
             jobject callback = newStubObject("nuvtest/RecordingCallback");
             jobject set = newStubObject("java/util/HashSet");
             jclass type = env->GetObjectClass(set);
             // Here the return type Z fits CallBooleanMethod and the argument is a real object, so
             // the receiver alone is wrong: add belongs to HashSet, not to the callback.
             env->CallBooleanMethod(callback, env->GetMethodID(type, "add", "(Ljava/lang/Object;)Z"), set);
             for (jobject local : {callback, set, static_cast<jobject>(type)}) env->DeleteLocalRef(local);
         }},
    };
    for (const Case& c : cases) {
        // Created inside the loop, so each case starts with no violations and no references left
        // by the case before.
        StubVm vm;
        ASSERT_NE(vm.env(), nullptr);
        c.misuse(vm.env());
        EXPECT_EQ(vm.violations(), 1) << c.name;
    }
}

TEST_F(StubJvmTest, ExceptionHandlingInTheRulesIsNoViolation)
{
    StubVm vm;
    ASSERT_NE(vm.env(), nullptr);
    JNIEnv* env = vm.env();
    EXPECT_EQ(env->FindClass("app/Missing"), nullptr);
    jthrowable pending = env->ExceptionOccurred();
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(env->ExceptionCheck());
    // ExceptionOccurred returns a new local reference that the caller owns. Deleting it is allowed
    // while the exception is pending and does not clear the exception.
    env->DeleteLocalRef(pending);
    // As JNI documents it, describing clears the exception.
    env->ExceptionDescribe();
    EXPECT_FALSE(env->ExceptionCheck());
    // Nothing is pending any more, and the next line deletes null; both must pass as calls without
    // effect.
    env->ExceptionClear();
    env->DeleteLocalRef(nullptr);
    // A missing field or method is an exception of the caller's to clear, not a misuse.
    jobject set = newStubObject("java/util/HashSet");
    jclass type = env->GetObjectClass(set);
    EXPECT_EQ(env->GetFieldID(type, "h", "I"), nullptr);
    EXPECT_TRUE(env->ExceptionCheck());
    // Has to come before GetMethodID, which would otherwise be called with an exception pending
    // and count as a violation.
    env->ExceptionClear();
    EXPECT_EQ(env->GetMethodID(type, "remove", "(Ljava/lang/Object;)Z"), nullptr);
    env->ExceptionClear();
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(set);
    EXPECT_EQ(vm.violations(), 0);
}

// Overwrites `size` bytes from `at` with the value, lowest byte first, as ZIP stores its numbers:
// 0x12345678 in four bytes becomes 78 56 34 12. It changes its own copy, so one archive serves
// many cases. Nothing checks the range: at + size must lie within the string, and size may be at
// most 4.
std::string withField(std::string bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// With a class path, a declared class is found only in an entry that holds it; an archive that
// does not read holds nothing and must not bring the stand-in down.
TEST_F(StubJvmTest, ReadsTheArchivesOfTheClassPathSafely)
{
    // zipArchive's one entry: local header at 0, central directory at 48 (60 bytes), end record at 108.
    const std::string archive = zipArchive("");
    // The cases below add field offsets to these two positions. The 60 bytes of the directory are
    // a fixed header of 46 and the 14 characters of app/Main.class.
    const size_t central = 48, end = 108;
    // An end record without a comment is 22 bytes long. If zipArchive ever changed its layout, the
    // patched fields would be the wrong ones, so the test stops here.
    ASSERT_EQ(archive.size(), end + 22);
    // An end record whose central directory would be larger than the file.
    const std::string fakeRecord = withField("PK\x05\x06" + std::string(18, '\0'), 12, 0xFFFFFFF0u, 4);
    struct Case {
        const char* name;
        std::string bytes;
        // True: app/Main is found and the log names the jar. False: it is not found and the log
        // calls the jar unreadable.
        bool found;
    };
    // The patched end record fields are the entry count (+10), directory size (+12), directory
    // offset (+16) and comment length (+20). The archive start is 108 - 60 - offset. Offset 49
    // gives -1, before the file. Offset 47 gives 1: the directory is still met at 1 + 47 = 48, but
    // the local header is then looked for at 1 instead of 0. A comment length has 16 bits, so
    // 65535 bytes is the longest valid comment and 65536 puts the record out of reach.
    const Case cases[] = {
        {"an archive", archive, true},
        {"behind other bytes", std::string(5000, 'M') + archive, true},
        {"behind an executable with a comment", readFile(builtLauncherPath()) + zipArchive("mainclass app.Main"),
         true},
        {"with a comment of 65535 bytes", zipArchive(std::string(0xFFFF, 'c')), true},
        {"with a comment longer than its length field", withField(zipArchive(std::string(3000, 'c')), end + 20, 10, 2),
         true},
        {"with a record-like comment before the real record", withField(archive, end + 20, 30, 2) + fakeRecord + "tail",
         true},
        {"an empty file", "", false},
        {"with a comment of 65536 bytes", zipArchive(std::string(0x10000, 'c')), false},
        {"truncated before the end record", archive.substr(0, end), false},
        {"truncated inside the end record", archive.substr(0, end + 21), false},
        {"a signature without room for a record", std::string(100, 'x') + "PK\x05\x06" + std::string(17, '\0'), false},
        {"central directory offset past the end", withField(archive, end + 16, 0xFFFFFF00u, 4), false},
        {"central directory larger than the file", withField(archive, end + 12, 0xFFFFFFF0u, 4), false},
        {"archive start before the file", withField(archive, end + 16, central + 1, 4), false},
        {"central directory offset off by one", withField(archive, end + 16, central - 1, 4), false},
        {"name length running past the end", withField(archive, central + 28, 0xFFFF, 2), false},
        {"extra length running past the end", withField(archive, central + 30, 0xFFFF, 2), false},
        {"local header offset past the end", withField(archive, central + 42, 0xFFFFFFF0u, 4), false},
        {"local header offset into the central directory", withField(archive, central + 42, central - 20, 4), false},
        {"more entries than the central directory holds", withField(archive, end + 10, 2, 2), false},
        {"no central header where the directory starts", withField(archive, central, 0x12345678u, 4), false},
    };
    const std::string folder = scratchFolder("StubJvmArchives");
    int index = 0;
    for (const Case& c : cases) {
        const std::string jar = folder + std::to_string(index) + ".jar";
        // The increment sits in the second use, so a case's jar and log share one number: 0.jar
        // with 0.log.
        const std::string log = folder + std::to_string(index++) + ".log";
        writeFile(jar, c.bytes);
        setStubJvmScenario(STUBJVM_LOG_VARIABLE, log);
        {
            StubVm vm({"-Djava.class.path=" + jar});
            ASSERT_NE(vm.env(), nullptr) << c.name;
            jclass found = vm.env()->FindClass("app/Main");
            EXPECT_EQ(found != nullptr, c.found) << c.name;
            if (found) vm.env()->DeleteLocalRef(found);
            // A class that was not found leaves an exception pending; after a successful lookup
            // this does nothing.
            vm.env()->ExceptionClear();
            // A damaged archive is bad input, not a misuse of JNI, so it must not count as a
            // violation.
            EXPECT_EQ(vm.violations(), 0) << c.name;
        }
        std::vector<std::string> lines = readStubJvmLog(log);
        // The class alone would not show where it came from, so the log must name this jar as the
        // source.
        EXPECT_EQ(logHasLine(lines, "FindClass found app/Main from " + jar), c.found) << c.name;
        EXPECT_EQ(logHasLine(lines, "classpath unreadable " + jar), !c.found) << c.name;
    }
}

// As to a real VM, an empty entry (also a leading or trailing one, or the whole text) is the
// current directory.
TEST_F(StubJvmTest, EmptyClassPathEntriesAreTheCurrentDirectory)
{
    const std::string folder = scratchFolder("StubJvmEmptyEntries");
    makeFolders(folder + "app\\");
    // Four bytes are no complete class; the test is about where a class is found, not what it
    // contains.
    writeFile(folder + "app\\Main.class", "\xCA\xFE\xBA\xBE");
    const std::string other = folder + "other.jar";
    // This archive lacks app/Main, so a case that finds the class can have it only from the
    // current directory.
    writeFile(other, zipArchive("", {"app/Other.class"}));
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main;app.Other");
    struct Case { std::string classPath; bool found; };
    // A lone semicolon makes two empty entries, a semicolon at either end makes one, and a doubled
    // one makes an empty entry in the middle. The last two cases have no empty entry and must not
    // find app/Main, although the current directory holds it.
    const Case cases[] = {
        {"", true}, {";", true}, {other + ";", true}, {";" + other, true}, {other + ";;" + other, true},
        {other, false}, {other + ";" + other, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string log = folder + std::to_string(index++) + ".log";
        setStubJvmScenario(STUBJVM_LOG_VARIABLE, log);
        {
            StubVm vm({"-Djava.class.path=" + c.classPath});
            ASSERT_NE(vm.env(), nullptr) << c.classPath;
            jclass found = vm.env()->FindClass("app/Main");
            EXPECT_EQ(found != nullptr, c.found) << c.classPath;
            if (found) vm.env()->DeleteLocalRef(found);
            vm.env()->ExceptionClear();
        }
        // The log writes the current directory as a dot, not as its full path.
        EXPECT_EQ(logHasLine(readStubJvmLog(log), "FindClass found app/Main from ."), c.found) << c.classPath;
    }
    // The current directory belongs to the whole process, so tests that run later would otherwise
    // inherit this folder.
    SetCurrentDirectoryA(saved);
}

// Both good archives hold app/Main, and the log must name the first one. The entries ahead of them
// are empty, missing, a folder without the class and a file that is no archive; each has to be
// passed over without ending the search.
TEST_F(StubJvmTest, SearchesTheClassPathEntriesInOrder)
{
    const std::string folder = scratchFolder("StubJvmClassPathOrder");
    const std::string broken = folder + "broken.jar", first = folder + "first.jar", second = folder + "second.jar";
    writeFile(broken, "not an archive");
    // app/Main is the second entry here, so a reader that looked only at an archive's first entry
    // would wrongly go on to second.jar.
    writeFile(first, zipArchive("", {"app/Other.class", "app/Main.class"}));
    writeFile(second, zipArchive("", {"app/Main.class"}));
    const std::string log = folder + "jvm.log";
    setStubJvmScenario(STUBJVM_LOG_VARIABLE, log);
    // app.Absent is declared but no entry of the class path holds it: with a class path given, a
    // declaration alone does not make a class findable.
    setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main;app.Absent");
    {
        const std::string missing = folder + "missing.jar";
        StubVm vm({"-Djava.class.path=;;" + missing + ";" + folder + ";" + broken + ";" + first + ";" + second});
        ASSERT_NE(vm.env(), nullptr);
        JNIEnv* env = vm.env();
        jclass found = env->FindClass("app/Main");
        EXPECT_NE(found, nullptr);
        env->DeleteLocalRef(found);
        // This search walks the whole class path and so meets broken.jar a second time. The
        // exception it leaves must be cleared before the next FindClass.
        EXPECT_EQ(env->FindClass("app/Absent"), nullptr);
        env->ExceptionClear();
        // A library class is found although no entry holds it, and its log line names no source.
        jclass library = env->FindClass("java/lang/String");
        EXPECT_NE(library, nullptr);
        env->DeleteLocalRef(library);
        EXPECT_EQ(vm.violations(), 0);
    }
    std::vector<std::string> lines = readStubJvmLog(log);
    EXPECT_TRUE(logHasLine(lines, "FindClass found app/Main from " + first));
    EXPECT_TRUE(logHasLine(lines, "FindClass missing app/Absent"));
    EXPECT_TRUE(logHasLine(lines, "FindClass found java/lang/String"));
    // Read once, though searched twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "classpath unreadable " + broken), 1);
}

TEST_F(StubJvmTest, StampsTheCreationAndTheEndOfMainForTheBenchmarks)
{
    const std::string stamps = scratchFolder("StubJvmStamps") + "stamps.txt";
    setStubJvmScenario(STUBJVM_STAMPS_VARIABLE, stamps);
    LARGE_INTEGER before;
    // Taken before the VM exists. The performance counter is one clock for the whole system, so
    // this value can be compared with the stamps the DLL takes.
    QueryPerformanceCounter(&before);
    {
        StubVm vm;
        JNIEnv* env = vm.env();
        ASSERT_NE(env, nullptr);
        jclass mainClass = env->FindClass("app/Main");
        ASSERT_NE(mainClass, nullptr);
        jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
        // Nothing is written before main has returned.
        EXPECT_EQ(GetFileAttributesA(stamps.c_str()), INVALID_FILE_ATTRIBUTES);
        // The return from this call is what the main-end stamp marks.
        env->CallStaticVoidMethod(mainClass, main, nullptr);
        env->DeleteLocalRef(mainClass);
    }
    std::vector<std::string> lines = readStubJvmLog(stamps);
    // Stops the test when a line is missing or extra, because the checks below index the lines
    // directly.
    ASSERT_EQ(lines.size(), 3u);
    // Zero is no plausible reading, so a line that does not parse also fails the comparisons
    // below.
    long long create = 0, mainEnd = 0, peak = 0;
    EXPECT_EQ(std::sscanf(lines[0].c_str(), "create %lld", &create), 1) << lines[0];
    EXPECT_EQ(std::sscanf(lines[1].c_str(), "main-end %lld", &mainEnd), 1) << lines[1];
    EXPECT_EQ(std::sscanf(lines[2].c_str(), "peak-working-set %lld", &peak), 1) << lines[2];
    EXPECT_GE(create, before.QuadPart);
    EXPECT_GE(mainEnd, create);
    EXPECT_GT(peak, 0);
}

// A runtime older than JNI 1.4 knows no newer GetEnv and has no AttachCurrentThreadAsDaemon.
TEST_F(StubJvmTest, TheJniVersionBoundsGetEnvAndTheDaemonAttach)
{
    struct Case {
        const char* jniVersion;  // null: the default
        jint getEnv14;
        jint daemonAttach;
        int violations;
    };
    // Asking 1.2 for a newer version is a legal question with JNI_EVERSION as its answer. The one
    // violation of that case comes from the daemon attach, which JNI 1.2 does not have.
    const Case cases[] = {
        {nullptr, JNI_OK, JNI_OK, 0},
        {"1.2", JNI_EVERSION, JNI_ERR, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jniVersion ? c.jniVersion : "default");
        // The variable stays set for the rest of the loop, so the default case has to come first.
        if (c.jniVersion) setStubJvmScenario(STUBJVM_JNI_VERSION_VARIABLE, c.jniVersion);
        StubVm vm;
        ASSERT_NE(vm.env(), nullptr);
        JavaVM* javaVm = nullptr;
        ASSERT_EQ(vm.env()->GetJavaVM(&javaVm), JNI_OK);
        void* env = nullptr;
        EXPECT_EQ(javaVm->GetEnv(&env, JNI_VERSION_1_2), JNI_OK);
        EXPECT_EQ(javaVm->GetEnv(&env, JNI_VERSION_1_4), c.getEnv14);
        // This thread created the VM and is attached already, so a successful attach changes
        // nothing and needs no detach.
        EXPECT_EQ(javaVm->AttachCurrentThreadAsDaemon(&env, nullptr), c.daemonAttach);
        EXPECT_EQ(vm.violations(), c.violations);
    }
}

// The trap ends the process it happens in, so it is sprung in a separate program and judged by its
// exit code and log.
TEST_F(StubJvmTest, UnimplementedFunctionsEndTheProcess)
{
    std::string log = scratchFolder("StubJvmTrap") + "jvm.log";
    ProcessOptions options;
    // The probe is told which DLL to load; the quotes keep a path with spaces in one argument.
    options.commandTail = "\"" + stubJvmPath() + "\"";
    options.setEnvironment = {{STUBJVM_LOG_VARIABLE, log}};
    ProcessResult result = runProcess(binFolder() + "stubjvm-probe\\trap_probe.exe", options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, static_cast<unsigned long>(stubJvmTrapExitCode));
    std::vector<std::string> lines = readStubJvmLog(log);
    ASSERT_FALSE(lines.empty());
    // Must be the last line: nothing may be logged once the trap has been sprung.
    EXPECT_EQ(lines.back(), "unimplemented JNI function 4");
}

// x86: the decorated names first, never NAME@BYTES; x86-64: the short name, then the long one.
TEST(StubJvmNativeLookup, TriesTheNamesOfItsMachineInOrder)
{
    HMODULE stub = LoadLibraryA(stubJvmPath().c_str());
    HMODULE natives = LoadLibraryA(stubNativesPath().c_str());
    ASSERT_NE(stub, nullptr);
    ASSERT_NE(natives, nullptr);
    auto findNative = exported<StubJvmFindNative>(stub, "stubjvm_findNative");
    struct Case {
        const char* shortName;
        const char* longName;
        // Bytes an x86 call puts on the stack, four for each pointer or int: 8 for the environment
        // and the class alone, 12 with one int. It forms the @ suffix of a decorated name.
        int argumentBytes;
        const char* expectedExport;  // null: not found
    };
#ifdef _WIN64
    // The first case offers both names and the short one must win. The third has only a decorated
    // export, which this machine must not try.
    const Case cases[] = {
        {"Java_pkg_Cls_both", "Java_pkg_Cls_both__I", 12, "Java_pkg_Cls_both"},
        {"Java_pkg_Cls_long", "Java_pkg_Cls_long__I", 12, "Java_pkg_Cls_long__I"},
        {"Java_pkg_Cls_decorated", nullptr, 8, nullptr},
        {"Java_pkg_Cls_absent", "Java_pkg_Cls_absent__I", 12, nullptr},
    };
#else
    // The first two cases differ only in the byte count: with 8 the decorated export matches, with
    // 12 it does not and the undecorated name is taken.
    const Case cases[] = {
        {"Java_pkg_Cls_both", nullptr, 8, "_Java_pkg_Cls_both@8"},
        {"Java_pkg_Cls_both", nullptr, 12, "Java_pkg_Cls_both"},
        {"Java_pkg_Cls_plain", nullptr, 8, "Java_pkg_Cls_plain"},
        {"Java_pkg_Cls_over", "Java_pkg_Cls_over__I", 12, "_Java_pkg_Cls_over__I@12"},
        {"Java_pkg_Cls_bare", nullptr, 8, nullptr},
        {"Java_pkg_Cls_absent", "Java_pkg_Cls_absent__I", 12, nullptr},
    };
#endif
    for (const Case& c : cases) {
        void* expected = c.expectedExport ? reinterpret_cast<void*>(GetProcAddress(natives, c.expectedExport)) : nullptr;
        if (c.expectedExport) {
            // Guards the comparison below: if the DLL lacked this export, a failed search would
            // equal a null expectation and pass.
            ASSERT_NE(expected, nullptr) << c.expectedExport;
        }
        EXPECT_EQ(findNative(natives, c.shortName, c.longName, c.argumentBytes), expected) << c.shortName;
    }
    FreeLibrary(natives);
    FreeLibrary(stub);
}

// Scripted applications: main runs the steps, which call SplashScreen's natives after the
// class's static initialiser has loaded "nuv.app.path".
TEST_F(StubJvmTest, ScriptsCallNativesStrictly)
{
    struct Case {
        const char* name;
        std::string script;
        std::string appPath;  // empty: no nuv.app.path
        int violations;
        bool mainThrows;
        std::vector<std::string> expected;  // each line, as a prefix, in this order
    };
    const std::string natives = stubSplashNativesPath();
    const std::string missing = scratchFolder("StubJvmScript") + "missing.dll";
    // The first script gets the screen twice but expects one load, as the static initialiser runs
    // once. In the case of too few bytes, the native takes 8 while (I)V passes environment, class
    // and int, 12 in all. An exception stops the script, so in the case without an application
    // path splash.close never runs.
    const Case cases[] = {
        {"sound natives after System.load", "splash.get;splash.get", natives, 0, false,
         {"script splash.get", "System.load loaded " + natives, "GetMethodID found com/kestovan/nuv/SplashScreen <init> ()V",
          "NewObject com/kestovan/nuv/SplashScreen", "splash.get object=", "script splash.get", "splash.get object="}},
        {"a native that takes too few argument bytes", "splash.autoClose 100", natives, 1, false,
         {"script splash.autoClose 100",
          "violation: native com.kestovan.nuv.SplashScreen.nativeAutoClose(I)V took 8 bytes of arguments; the "
          "method passes 12"}},
        {"a native that keeps a local reference", "splash.close", natives, 1, false,
         {"violation: native com.kestovan.nuv.SplashScreen.nativeClose()V returned holding 1 local references"}},
        {"no nuv.app.path: nothing bound", "splash.get;splash.close", "", 0, true,
         {"script splash.get", "script stopped: java.lang.UnsatisfiedLinkError pending",
          "Exception in thread \"main\" java.lang.UnsatisfiedLinkError: "
          "com.kestovan.nuv.SplashScreen.nativeGetSplashScreen()Lcom/kestovan/nuv/SplashScreen;"}},
        {"a library that does not load", "splash.get", missing, 0, true,
         {"System.load failed " + missing, "script stopped: java.lang.UnsatisfiedLinkError pending"}},
        {"waits and ticks", "sleep 50;tick", "", 0, false, {"script sleep 50", "script tick", "tick="}},
        {"an unknown step", "splash.open", natives, 1, false, {"violation: scenario: unknown script step 'splash.open'"}},
    };
    for (const Case& c : cases) {
        // The callee clears the stack on x86 only: elsewhere a short argument list goes unseen.
        if (sizeof(void*) == 8 && c.name == std::string("a native that takes too few argument bytes")) continue;
        // `c` refers into the array, so the pointer difference is the index of the case and gives
        // each its own folder.
        std::string log = scratchFolder("StubJvmScript-" + std::to_string(&c - cases)) + "jvm.log";
        setStubJvmScenario(STUBJVM_LOG_VARIABLE, log);
        // Replaces the fixture's list: scripts need SplashScreen declared as well as the main
        // class.
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main;com.kestovan.nuv.SplashScreen");
        setStubJvmScenario(STUBJVM_SCRIPT_VARIABLE, c.script);
        std::vector<std::string> options;
        if (!c.appPath.empty()) options.push_back("-Dnuv.app.path=" + c.appPath);
        bool threw = false;
        // Kept outside the block because the VM is gone when they are compared. No case expects
        // -1, so an unset count cannot pass.
        int violations = -1;
        {
            StubVm vm(options);
            JNIEnv* env = vm.env();
            ASSERT_NE(env, nullptr) << c.name;
            jclass main = env->FindClass("app/Main");
            jmethodID method = env->GetStaticMethodID(main, "main", "([Ljava/lang/String;)V");
            env->CallStaticVoidMethod(main, method, nullptr);
            // Asked before ExceptionDescribe, which clears the exception.
            threw = env->ExceptionCheck();
            env->ExceptionDescribe();
            env->DeleteLocalRef(main);
            violations = vm.violations();
        }
        EXPECT_EQ(violations, c.violations) << c.name;
        EXPECT_EQ(threw, c.mainThrows) << c.name;
        std::vector<std::string> lines = readStubJvmLog(log);
        // Matches the expected prefixes as an ordered selection of the log: `next` only moves
        // forward and lines in between are skipped. Once a prefix is missing, `next` stays at the
        // end and the later ones fail too.
        size_t next = 0;
        for (const std::string& prefix : c.expected) {
            while (next < lines.size() && lines[next].compare(0, prefix.size(), prefix) != 0) ++next;
            EXPECT_LT(next, lines.size()) << c.name << ": missing or out of order: " << prefix;
            // Steps past the matched line, so a prefix listed twice needs two lines.
            if (next < lines.size()) ++next;
        }
        std::vector<std::string> objects = logLinesStartingWith(lines, "splash.get object=");
        // Holds for the script that gets the screen twice: each call must give a new object.
        if (objects.size() == 2) {
            EXPECT_NE(objects[0], objects[1]) << c.name << ": one object given twice";
        }
    }
}

}  // namespace
