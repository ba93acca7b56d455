// The launch trace end to end: application files started with NUV_TRACE set, each launch read
// back from its trace.
#include "foreign_jvm.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "registry_records.h"
#include "splash_watch.h"
#include "stub_jvm.h"
#include "test_files.h"
#include "trace_reader.h"

#include "win32/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// "~" stands for the test's folder, "~\x7f" for it without its last "\\".
std::string place(const std::string& text, const std::string& folder)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '~') {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\x7f') {
            result += folder.substr(0, folder.size() - 1);
            ++i;
        } else {
            result += folder;
        }
    }
    return result;
}

class LaunchTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        app = folder + "app.exe";
        tracePath = folder + "trace.txt";
        options.removeEnvironment = machineLaunchVariables;
    }

    // Stand-in runtime at `relativePath` under the test's folder.
    void placeRuntime(const std::string& relativePath, const std::string& library = stubJvmPath())
    {
        std::string path = folder + relativePath;
        makeFolders(path.substr(0, path.rfind('\\')));
        copyFileTo(library, path);
    }

    ProcessResult start(const std::vector<std::pair<std::string, std::string>>& environment,
                        const std::string& commandTail = "")
    {
        options.setEnvironment = {{STUBJVM_LOG_VARIABLE, folder + "stub.log"}};
        for (const auto& variable : environment) options.setEnvironment.push_back(variable);
        options.commandTail = commandTail;
        ProcessResult result = runProcess(app, options);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0u);
        return result;
    }

    std::string folder;
    std::string app;
    std::string tracePath;
    ProcessOptions options;
};

const char traceHead[] = "trace  times in ms since the process was created";

TEST_F(LaunchTrace, EachLaunchIsReadBackFromItsTrace)
{
    // The largest archive comment, a single line.
    const std::string bigPrefix = "jvmdll runtime\\jvm.dll\r\nmainclass app.Main\r\noption -Dbig=";
    const std::string bigValue(51200 - bigPrefix.size(), 'v');
    struct Case {
        const char* what;
        std::string comment;
        std::vector<std::pair<std::string, std::string>> environment;  // "~" for the folder
        std::vector<std::string> expected;                              // "~" for the folder
        int box;                                                        // message ID, 0: none
        std::string registryJavaSoft;  // "": no key; else the CurrentVersion it names
    };
    const std::string longVersion(300, '9');
    // This launcher's machine, and the other one's library it passes over.
    const std::string own = launcherIs64Bit ? "x64 (64-bit)" : "x86 (32-bit)";
    const std::string other = launcherIs64Bit ? "x86 (32-bit)" : "x64 (64-bit)";
    const int otherMachineBox = launcherIs64Bit ? 12 : 11;
    const Case cases[] = {
        {"no runtime in any source, each missing in its own way",
         "jre_order csiej\r\njvmdll runtime\\none\\jvm.dll\r\nmainclass app.Main",
         {{"JAVA_HOME", "~home"}},
         {traceHead, "launcher  " + std::string(launcherArchitecture()) + ", no file version", "launcher  path: ~app.exe", "launcher  start-up folder: ~\x7f",
          "launcher  ANSI code page 1252, 0 command-line arguments", "config  archive comment at offset ",
          "config  ~app.cfg: absent", "config  ~app.config: absent",
          "config  archive comment line 1: jre_order csiej", "runtime    order csiej",
          "runtime c  looking in the jvmdll setting", "config  jvmdll = runtime\\none\\jvm.dll  (archive comment line 2)",
          "runtime c  ~runtime\\none\\jvm.dll: file absent",
          "runtime s  HKLM\\SOFTWARE\\JavaSoft\\Java Runtime Environment: key open",
          "runtime s    value CurrentVersion = 1.8",
          "runtime s  HKLM\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8: key absent",
          "runtime i  HKLM\\SOFTWARE\\IBM\\Java2 Runtime Environment: key absent", "runtime e  JRE_HOME: not set",
          "runtime e  JAVA_HOME = ~home", "runtime e  ~home\\jvm.dll: file absent",
          "runtime e  ~home\\bin\\: folder absent", "runtime j  HKLM\\SOFTWARE\\JavaSoft\\JRE: key open",
          "runtime j    value CurrentVersion: too long", "runtime    none found", "load  nothing to load",
          "box  message 1 shown: Java Runtime Environment not found.", "exit  status 0"},
         1, "1.8"},
        {"a library for the other machine passed over", "jre_order c\r\njvmdll jvm64\\jvm.dll\r\nmainclass app.Main",
         {},
         {"runtime c  ~jvm64\\jvm.dll: built for " + other,
          "runtime c  ~jvm64\\jvm.dll: a library for another machine, passed over",
          "runtime    none found; passed over ~jvm64\\jvm.dll",
          "box  message " + std::to_string(otherMachineBox) + " shown", "exit  status 0"},
         otherMachineBox, ""},
        {"found by e in a sub-folder", "jre_order e\r\nmainclass app.Main",
         {{"JRE_HOME", "~jdk"}},
         {"runtime e  JRE_HOME = ~jdk", "runtime e  ~jdk\\jvm.dll: file absent",
          "runtime e  ~jdk\\bin\\jvm.dll: file absent", "runtime e  ~jdk\\bin\\client\\jvm.dll: built for " + own,
          "runtime e  ~jdk\\bin\\client\\jvm.dll: found", "runtime    chosen: ~jdk\\bin\\client\\jvm.dll",
          "load  ~jdk\\bin\\client\\jvm.dll, built for " + own, "load  DLL directory set to ~jdk\\bin\\client\\",
          "load  loaded", "jvm  JNI_CreateJavaVM returned 0", "main  class app.Main: found, with main(String[])",
          "main  main called with 2 arguments", "main  returned", "jvm  DestroyJavaVM returned 0", "exit  status 0"},
         0, ""},
        {"a class-path entry that does not exist and values expanded",
         "jvmdll runtime\\jvm.dll\r\nclasspath lib\\absent.jar;%NUV_TRACE_TEST%\r\nproperty p=%NUV_TRACE_TEST%\r\n"
         "mainclass app.Main",
         {{"NUV_TRACE_TEST", "expanded"}},
         {"config  property = p=%NUV_TRACE_TEST%  (archive comment line 3)",
          "config    p=%NUV_TRACE_TEST% expands to p=expanded",
          "config  classpath = lib\\absent.jar;%NUV_TRACE_TEST%  (archive comment line 2)",
          "config    %NUV_TRACE_TEST% expands to expanded", "jvm  class path: ~app.exe;~lib\\absent.jar;~expanded",
          "jvm    class-path entry ~app.exe", "jvm    class-path entry ~lib\\absent.jar  (does not exist)",
          "jvm    class-path entry ~expanded  (does not exist)", "jvm  option 0: -Dp=expanded",
          "jvm  option 1: -Djava.class.path=~app.exe;~lib\\absent.jar;~expanded", "jvm  option 4: exit", "main  returned"},
         0, ""},
        {"minjre above the runtime's version", "jvmdll runtime\\jvm.dll\r\nminjre 1.8\r\nmainclass app.Main",
         {{"STUBJVM_JAVA_VERSION", "1.6.0_45"}},
         {"jvm  JNI_CreateJavaVM returned 0", "config  minjre = 1.8", "jvm  java.version = 1.6.0_45",
          "jvm  version 1.6 against minjre 1.8: too low", "box  message 6 shown", "jvm  DestroyJavaVM returned 0"},
         6, ""},
        {"main class missing", "jvmdll runtime\\jvm.dll\r\nmainclass app.Missing",
         {},
         {"config  mainclass = app.Missing  (archive comment line 2)",
          "main  class app.Missing: not found (java.lang.NoClassDefFoundError: app/Missing)", "box  message 7 shown"},
         7, ""},
        {"main throwing", "jvmdll runtime\\jvm.dll\r\nmainclass app.Main",
         {{"STUBJVM_CLASSES", "app.Main:main,throws"}},
         {"main  main called with 2 arguments", "main  threw java.lang.RuntimeException", "jvm  DestroyJavaVM returned 0",
          "exit  status 0"},
         0, ""},
        {"a configuration of 51 200 bytes, written whole",
         bigPrefix + bigValue,
         {},
         {"config  archive comment line 3: option -Dbig=" + bigValue,
          "config  option = -Dbig=" + bigValue + "  (archive comment line 3)", "jvm  option 0: -Dbig=" + bigValue,
          "main  returned"},
         0, ""},
    };
    placeRuntime("runtime\\jvm.dll");
    placeRuntime("jdk\\bin\\client\\jvm.dll");
    placeRuntime("jvm64\\jvm.dll", foreignMachineJvmPath());
    makeFolders(folder + "home");
    for (const Case& c : cases) {
        RegistryRecords records;
        if (!c.registryJavaSoft.empty()) {
            records.setText("SOFTWARE\\JavaSoft\\Java Runtime Environment", "CurrentVersion", c.registryJavaSoft);
            records.setText("SOFTWARE\\JavaSoft\\JRE", "CurrentVersion", longVersion);
        }
        writeLauncherFile(app, c.comment);
        DeleteFileA(tracePath.c_str());
        std::vector<std::pair<std::string, std::string>> environment = {
            {"NUV_TRACE", "trace.txt"}, {STUBJVM_CLASSES_VARIABLE, "app.Main:main"}};
        for (const auto& variable : c.environment) environment.push_back({variable.first, place(variable.second, folder)});
        options.workingDirectory = folder;
        ProcessResult result = start(environment, c.box ? "" : "first second");
        std::vector<TraceLine> lines = readTrace(tracePath);
        expectRisingTimes(lines);
        std::vector<std::string> expected;
        for (const std::string& part : c.expected) expected.push_back(place(part, folder));
        expectInOrder(facts(lines), expected, c.what);
        EXPECT_EQ(result.boxes.size(), c.box ? 1u : 0u) << c.what;
    }
}

TEST_F(LaunchTrace, WithoutTheVariableNoFileIsTouched)
{
    placeRuntime("runtime\\jvm.dll");
    writeLauncherFile(app, "jvmdll runtime\\jvm.dll\r\nmainclass app.Main");
    options.workingDirectory = folder;
    WIN32_FIND_DATAA entry;
    auto listing = [&] {
        std::vector<std::string> names;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(entry.cFileName);
        while (FindNextFileA(search, &entry));
        FindClose(search);
        return names;
    };
    // Undefined, then defined but empty: the folder afterwards holds what it held, and the log.
    for (bool defined : {false, true}) {
        DeleteFileA((folder + "stub.log").c_str());
        std::vector<std::string> before = listing();
        std::vector<std::pair<std::string, std::string>> environment = {{STUBJVM_CLASSES_VARIABLE, "app.Main:main"}};
        if (defined) environment.push_back({"NUV_TRACE", ""});
        ProcessResult result = start(environment, "one");
        EXPECT_TRUE(result.boxes.empty());
        std::vector<std::string> after = listing();
        before.push_back("stub.log");
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << (defined ? "NUV_TRACE empty" : "NUV_TRACE undefined");
        EXPECT_TRUE(logHasLine(readStubJvmLog(folder + "stub.log"), "main app/Main length=1"));
    }
}

TEST_F(LaunchTrace, ATraceThatCannotBeWrittenLeavesTheLaunchAsItIs)
{
    placeRuntime("runtime\\jvm.dll");
    writeLauncherFile(app, "jvmdll runtime\\jvm.dll\r\nmainclass app.Main");
    makeFolders(folder + "a folder");
    std::string locked = folder + "locked.txt";
    // Held open without sharing by this process, as another program may hold a file.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (const std::string& name : {folder + "no such folder\\trace.txt", folder + "a folder", locked}) {
        DeleteFileA((folder + "stub.log").c_str());
        ProcessResult result = start({{"NUV_TRACE", name}, {STUBJVM_CLASSES_VARIABLE, "app.Main:main"}}, "\"a b\" c");
        EXPECT_TRUE(result.boxes.empty()) << name;
        std::vector<std::string> log = readStubJvmLog(folder + "stub.log");
        EXPECT_TRUE(logHasLine(log, "main app/Main length=2")) << name;
        EXPECT_TRUE(logHasLine(log, "arg[0]=a b")) << name;
    }
    CloseHandle(holder);
    EXPECT_EQ(readFile(locked), "");
    EXPECT_EQ(GetFileAttributesA((folder + "no such folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LaunchTrace, LaunchesSharingOneFileEachAppendWholeLines)
{
    placeRuntime("runtime\\jvm.dll");
    // A long line in each launch, so that a torn write would show.
    const std::string long1(4000, 'a'), long2(4000, 'b');
    writeLauncherFile(folder + "one.exe", "jvmdll runtime\\jvm.dll\r\nmainclass app.Main\r\noption -Done=" + long1);
    writeLauncherFile(folder + "two.exe", "jvmdll runtime\\jvm.dll\r\nmainclass app.Main\r\noption -Dtwo=" + long2);
    writeFile(tracePath, "");
    auto launch = [&](const std::string& program, ProcessResult& result) {
        ProcessOptions own = options;
        own.setEnvironment = {{"NUV_TRACE", tracePath}, {STUBJVM_CLASSES_VARIABLE, "app.Main:main"}};
        result = runProcess(folder + program, own);
    };
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        ProcessResult first, second;
        std::thread other([&] { launch("one.exe", first); });
        launch("two.exe", second);
        other.join();
        EXPECT_TRUE(first.exited && second.exited);
    }
    std::vector<TraceLine> lines = readTrace(tracePath);
    int heads = 0, exits = 0, one = 0, two = 0;
    for (const TraceLine& line : lines) {
        heads += line.fact.rfind(traceHead, 0) == 0;
        exits += line.fact == "exit  status 0";
        one += line.fact == "jvm  option 0: -Done=" + long1;
        two += line.fact == "jvm  option 0: -Dtwo=" + long2;
    }
    EXPECT_EQ(heads, 2 * rounds);
    EXPECT_EQ(exits, 2 * rounds);
    EXPECT_EQ(one, rounds);
    EXPECT_EQ(two, rounds);
}

TEST_F(LaunchTrace, TheSplashAndItsCloseByAKey)
{
    placeRuntime("runtime\\jvm.dll");
    std::string executable = readFile(binFolder() + "nuv-splash.exe");
    writeFile(app, executable + zipArchive("jvmdll runtime\\jvm.dll\r\nmainclass app.Main",
                                           {"app/Main.class", "com/kestovan/nuv/SplashScreen.class"},
                                           executable.size()));
    SplashWatcher watcher;
    bool pressed = false;
    options.onPoll = [&](DWORD processId) {
        watcher.poll(processId);
        const SplashSighting& splash = watcher.sighting();
        if (!pressed && splash.showing() && GetTickCount() - splash.firstSeen > 300) {
            pressed = true;
            // Posted to the window itself: another program's window may hold the focus.
            PostMessageA(splash.window, WM_KEYDOWN, 'A', 1);
        }
    };
    start({{"NUV_TRACE", tracePath},
           {STUBJVM_CLASSES_VARIABLE, "app.Main:main;com.kestovan.nuv.SplashScreen"},
           {STUBJVM_SCRIPT_VARIABLE, "splash.get;splash.autoClose -1;sleep 4000"}});
    ASSERT_TRUE(pressed);
    std::vector<TraceLine> lines = readTrace(tracePath);
    expectRisingTimes(lines);
    std::vector<std::string> splashFacts;
    for (const TraceLine& line : lines)
        if (line.thread == "splash") splashFacts.push_back(line.fact);
    expectInOrder(splashFacts, {"splash  window shown", "splash  key pressed: closing", "splash  window closed"},
                  "splash thread");
    expectInOrder(facts(lines),
                  {"splash  window shown", "splash  Java calls autoClose(-1)", "splash  pending close cancelled",
                   "splash  key pressed: closing", "splash  window closed", "main  returned", "exit  status 0"},
                  "whole trace");
    // The Java call comes from the thread that runs main, the launcher's own.
    for (const TraceLine& line : lines)
        if (line.fact == "splash  Java calls autoClose(-1)") {
            EXPECT_EQ(line.thread, "main");
        }
}

}  // namespace
