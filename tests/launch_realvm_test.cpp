// End to end on a real Java VM: application files built from nuv.exe and a JAR compiled for
// Java 8, started under Wine; the Java programs print what they see.
#include "code_page_text.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One finished run: how the process ended, with the boxes it showed, and what it wrote.
struct RealLaunch {
    ProcessResult result;
    std::vector<std::string> output;  // standard output and error, line by line

    // Compares whole lines, so an argument with a lost or added space does not pass.
    bool printed(const std::string& line) const
    {
        return std::find(output.begin(), output.end(), line) != output.end();
    }
    // For stack traces and VM messages, where only part of the line is fixed.
    bool printedSomethingWith(const std::string& part) const
    {
        return std::any_of(output.begin(), output.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // Gives output.size() for a line that was not printed, which would compare as later than any
    // real line; check printed() first.
    size_t indexOf(const std::string& line) const
    {
        return std::find(output.begin(), output.end(), line) - output.begin();
    }
};


// Each test works in a folder named after it. A test adjusts `options` before it calls launch(),
// and the changes stay for its later launches.
class RealVmLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        app = folder + "app.exe";
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "output.txt";
        options.workingDirectory = folder;
    }

    // The configuration names the real VM; `configuration` adds lines.
    RealLaunch launch(const std::string& jarName, const std::string& configuration, const std::string& commandTail = "")
    {
        // The configuration follows the jvmdll line directly, so each line passed in needs its own
        // line break. The program file is written anew for each launch.
        writeLauncherFileWithJar(app, "jvmdll " + realJvmPath() + "\r\n" + configuration, javaTestApp(jarName));
        options.commandTail = commandTail;
        RealLaunch run;
        run.result = runProcess(app, options);
        run.output = readLines(options.outputPath);
        // These do not stop the test: an ASSERT cannot be used in a function that returns a value.
        // Exit code 0 is expected of each launch, also of those that end with an error box.
        EXPECT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.exitCode, 0u);
        return run;
    }

    std::string folder;
    std::string app;
    ProcessOptions options;
};

TEST_F(RealVmLaunch, TheDemoPrintsItsArguments)
{
    RealLaunch run = launch("demo", "mainclass demo.Hello\r\n", "\"Ada Lovelace\" 1815");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.printed("Hello from nuv, 2 argument(s)"));
    EXPECT_TRUE(run.printed("  [Ada Lovelace]"));
    EXPECT_TRUE(run.printed("  [1815]"));
}

// The probe prints what the Java side received. The empty third argument must survive as an
// argument of its own, and the class path is the program file itself, since the JAR is inside it.
TEST_F(RealVmLaunch, JavaSeesTheLauncherPathsOptionsAndProperties)
{
    RealLaunch run = launch("probe",
                            "option -Dfrom.option=yes\r\nproperty from.property=with space\r\nmainclass probe.Main\r\n",
                            "first \"with space\" \"\"");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.printed("args=3"));
    EXPECT_TRUE(run.printed("arg[0]=first"));
    EXPECT_TRUE(run.printed("arg[1]=with space"));
    EXPECT_TRUE(run.printed("arg[2]="));
    EXPECT_TRUE(run.printed("nuv.app.path=" + app));
    EXPECT_TRUE(run.printed("application.home=" + folder));
    EXPECT_TRUE(run.printed("java.class.path=" + app));
    // Java gives its current directory without the final backslash that `folder` and
    // application.home have.
    EXPECT_TRUE(run.printed("user.dir=" + folder.substr(0, folder.size() - 1)));
    EXPECT_TRUE(run.printed("from.option=yes"));
    EXPECT_TRUE(run.printed("from.property=with space"));
    EXPECT_TRUE(run.printed("main end"));
}

TEST_F(RealVmLaunch, ClassesComeFromLibsAndClasspathFolders)
{
    // The JAR lies one level below the configured folder, so the first case also shows that libs
    // searches subfolders.
    makeFolders(folder + "lib\\deeper\\");
    copyFileTo(javaTestApp("library"), folder + "lib\\deeper\\library.jar");
    struct Case { const char* configuration; const char* className; };
    // Each class is available from one source only, so loading it proves that this very setting
    // worked. The second case also needs the variable in the path to be expanded.
    const Case cases[] = {
        {"libs lib\r\n", "lib.Helper"},
        {"classpath %CLASS_FOLDER%\r\n", "cp.FromFolder"},
    };
    options.setEnvironment = {{"CLASS_FOLDER", javaTestClasses("folder")}};
    for (const Case& c : cases) {
        RealLaunch run = launch("probe", std::string(c.configuration) + "property probe.load=" + c.className +
                                             "\r\nmainclass probe.Main\r\n");
        EXPECT_TRUE(run.result.boxes.empty()) << c.className;
        EXPECT_TRUE(run.printed(std::string("loaded ") + c.className)) << c.className;
    }
}

TEST_F(RealVmLaunch, ForcedWorkingDirectoryIsJavasCurrentDirectory)
{
    makeFolders(folder + "work\\");
    writeFile(folder + "work\\marker.txt", "here");
    // Starting elsewhere shows two things: user.dir comes from forcecwd, and the relative "work"
    // is resolved against the program's folder, not the starting directory.
    options.workingDirectory = binFolder();
    RealLaunch run = launch("probe", "forcecwd work\r\nproperty probe.file=marker.txt\r\nmainclass probe.Main\r\n");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.printed("user.dir=" + folder + "work"));
    // The marker is named without a path, so it is found only if the forced directory is really in
    // effect.
    EXPECT_TRUE(run.printed("file marker.txt exists=true"));
}

// The worker thread runs for 1500 ms. A launcher that ended the process as soon as main returned
// would cut off its last line.
TEST_F(RealVmLaunch, ANonDaemonThreadThatOutlivesMainIsWaitedFor)
{
    RealLaunch run = launch("probe", "property probe.thread.ms=1500\r\nmainclass probe.Main\r\n");
    EXPECT_TRUE(run.result.boxes.empty());
    // Both lines must exist before their positions are compared, as a missing one would count as
    // last.
    ASSERT_TRUE(run.printed("main end"));
    ASSERT_TRUE(run.printed("worker end"));
    EXPECT_LT(run.indexOf("main end"), run.indexOf("worker end"));
}

// An uncaught exception belongs to the application: it goes to standard error, and the launcher
// adds no box of its own.
TEST_F(RealVmLaunch, AnExceptionFromMainIsPrintedWithoutABox)
{
    RealLaunch run = launch("probe", "property probe.throw=yes\r\nmainclass probe.Main\r\n");
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.printedSomethingWith("IllegalStateException"));
    EXPECT_TRUE(run.printedSomethingWith("thrown by probe.Main"));
    EXPECT_FALSE(run.printed("main end"));
}

TEST_F(RealVmLaunch, AMainClassThatCannotStartGivesItsBox)
{
    struct Case { const char* mainClass; const char* boxText; };
    const Case cases[] = {
        {"probe.Absent", "The main startup class could not be found."},
        {"probe.NoMain", "The main startup class is not valid, main method missing."},
    };
    for (const Case& c : cases) {
        RealLaunch run = launch("probe", std::string("mainclass ") + c.mainClass + "\r\n");
        // Stops before boxes[0] is read when no box appeared.
        ASSERT_EQ(run.result.boxes.size(), 1u) << c.mainClass;
        EXPECT_EQ(run.result.boxes[0].text, widen(c.boxText)) << c.mainClass;
    }
}

// The VM finds these classes but cannot load them: the box names the exception, standard error
// has its whole description.
TEST_F(RealVmLaunch, AMainClassThatDoesNotLoadNamesTheException)
{
    struct Case { const char* mainClass; const char* boxText; const char* described; };
    // The last two cases both describe a NoClassDefFoundError and differ in the class it names. If
    // that is the main class itself, it was not found; if it is another class, here the base
    // class, the main class was found but could not be loaded.
    const Case cases[] = {
        {"unloadable.BadInit", "The main startup class could not be loaded: java.lang.ExceptionInInitializerError",
         "no configuration for BadInit"},
        {"unloadable.NeedsBase",
         "The main startup class could not be loaded: java.lang.NoClassDefFoundError: unloadable/Base",
         "java/lang/NoClassDefFoundError: unloadable/Base"},
        {"unloadable.Absent", "The main startup class could not be found.",
         "java/lang/NoClassDefFoundError: unloadable/Absent"},
    };
    for (const Case& c : cases) {
        RealLaunch run = launch("unloadable", std::string("mainclass ") + c.mainClass + "\r\n");
        ASSERT_EQ(run.result.boxes.size(), 1u) << c.mainClass;
        EXPECT_EQ(run.result.boxes[0].text, widen(c.boxText)) << c.mainClass;
        EXPECT_TRUE(run.printedSomethingWith(c.described)) << c.mainClass;
        // Neither main may have run, as its class never finished loading.
        EXPECT_FALSE(run.printedSomethingWith("BadInit main") || run.printedSomethingWith("NeedsBase main"))
            << c.mainClass;
    }
}

// The certificate table follows the last value directly; the VM reads the archive before it.
TEST_F(RealVmLaunch, ASignedProgramWithoutAFinalLineBreakStarts)
{
    // Certificate tables start at a multiple of 8. The spaces go in front of the comment, so the
    // file reaches that length while probe.Main stays at its very end, with no padding between the
    // value and the table.
    std::string comment = "jvmdll " + realJvmPath() + "\r\nmainclass probe.Main";
    while (launcherFileBytesWithJar(comment, javaTestApp("probe")).size() % 8 != 0) comment.insert(0, " ");
    writeFile(app, signedFile(launcherFileBytesWithJar(comment, javaTestApp("probe")), certificateTable(0x05C8)));
    // Runs the program directly, because launch() would overwrite the signed file with an unsigned
    // one.
    ProcessResult result = runProcess(app, options);
    std::vector<std::string> output = readLines(options.outputPath);
    EXPECT_TRUE(result.exited);
    EXPECT_TRUE(result.boxes.empty());
    EXPECT_NE(std::find(output.begin(), output.end(), "main end"), output.end());
}

// The real VM reports no java.version or java.vm.version, so a minimum cannot be checked.
TEST_F(RealVmLaunch, AMinimumVersionCannotBeCheckedWithoutVersionProperties)
{
    // With no version to compare, the launcher must refuse to start the program instead of taking
    // the minimum as met.
    RealLaunch run = launch("probe", "minjre 1.6\r\nmainclass probe.Main\r\n");
    ASSERT_EQ(run.result.boxes.size(), 1u);
    EXPECT_EQ(run.result.boxes[0].text, L"Can not get the virtual machine version.");
    EXPECT_FALSE(run.printed("main end"));
}

}  // namespace
