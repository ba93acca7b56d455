package com.kestovan.nuv.maven;

import com.kestovan.nuv.pack.Main;
import com.kestovan.nuv.pack.PackException;
import java.io.File;
import java.io.PrintStream;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import org.apache.maven.plugin.AbstractMojo;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugin.MojoFailureException;
import org.apache.maven.plugins.annotations.Component;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.project.MavenProject;
import org.apache.maven.project.MavenProjectHelper;

/**
 * Packs the project's JAR into a Windows program with the nuv launcher, as
 * {@code java -jar nuvpack.jar build} does, and attaches it to the project (type {@code exe}).
 */
@Mojo(name = "build", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true)
public final class BuildMojo extends AbstractMojo {
    @Parameter(defaultValue = "${project}", readonly = true, required = true)
    private MavenProject project;

    @Component
    private MavenProjectHelper projectHelper;

    /** The application's JARs, merged into one archive; default: the project's JAR. */
    @Parameter
    private List<File> jars;

    /** Default: the Main-Class of the first JAR's manifest. */
    @Parameter
    private String mainClass;

    /** JVM options, one each, e.g. -Xmx512m. */
    @Parameter
    private List<String> options;

    /** System properties passed as -DNAME=VALUE. */
    @Parameter
    private Map<String, String> properties;

    /** Lowest accepted Java version, e.g. 1.8 or 11. */
    @Parameter
    private String minjre;

    /** Order of the runtime sources, letters of csieja. */
    @Parameter
    private String jreOrder;

    /** Runtime library to try first, relative to the program's folder or absolute on the target machine. */
    @Parameter
    private String jvmdll;

    /** Further class-path entries on the target machine, each one or several separated by ;. */
    @Parameter
    private List<String> classpath;

    /** Folders on the target machine whose .jar and .zip files join the class path. */
    @Parameter
    private List<String> libs;

    /** Working directory, relative to the program's folder. */
    @Parameter
    private String forcecwd;

    /** Configuration lines taken as they are, before those of the other parameters. */
    @Parameter
    private File config;

    /** Code page of the target machines for the configuration's values (nuvpack's default: windows-1252). */
    @Parameter
    private String encoding;

    /** Do not require the main class to be in the archive. */
    @Parameter(defaultValue = "false")
    private boolean noCheck;

    @Parameter
    private File icon;

    /** BMP, PNG, GIF or JPEG, shown while Java starts. */
    @Parameter
    private File splash;

    /** Icon resources the application shows by id: names 2 to 65535, values .ico files. */
    @Parameter
    private Properties trayIcons;

    /**
     * Version information, over defaults from the pom: FileVersion and ProductVersion from the
     * project's version, ProductName, CompanyName and FileDescription from its name, organization
     * and description.
     */
    @Parameter
    private Map<String, String> version;

    /** x86 (the default: a 32-bit Java runtime) or x64 (a 64-bit one). */
    @Parameter
    private String arch;

    /** The console launcher, for a command-line tool. */
    @Parameter(defaultValue = "false")
    private boolean console;

    /** Room for an Authenticode certificate table of this many bytes that signing appends. */
    @Parameter
    private Long signatureSize;

    /** The same, the size taken from a program signed as this one will be. */
    @Parameter
    private File signatureLike;

    @Parameter(defaultValue = "${project.build.directory}/${project.build.finalName}.exe", required = true)
    private File output;

    @Parameter(property = "nuv.skip", defaultValue = "false")
    private boolean skip;

    @Override
    public void execute() throws MojoExecutionException, MojoFailureException {
        if (skip) {
            getLog().info("nuv: skipped");
            return;
        }
        // A parameter that maps to a build flag is a field above and one line here.
        Flags flags = new Flags()
            .values("jars", "--jar", jars())
            .value("mainClass", "--main-class", mainClass)
            .values("options", "--option", options)
            .pairs("properties", "--property", properties)
            .value("minjre", "--minjre", minjre)
            .value("jreOrder", "--jre-order", jreOrder)
            .value("jvmdll", "--jvmdll", jvmdll)
            .values("classpath", "--classpath", classpath)
            .values("libs", "--libs", libs)
            .value("forcecwd", "--forcecwd", forcecwd)
            .value("config", "--config", config)
            .value("encoding", "--encoding", encoding)
            .on("noCheck", "--no-check", noCheck)
            .value("icon", "--icon", icon)
            .value("splash", "--splash", splash)
            .pairs("trayIcons", "--tray-icon", trayIcons())
            .pairs("version", "--version", VersionDefaults.over(project, version))
            .value("arch", "--arch", arch)
            .on("console", "--console", console)
            .value("signatureSize", "--signature-size", signatureSize)
            .value("signatureLike", "--signature-like", signatureLike)
            .value("output", "-o", output);
        try (PrintStream out = LogStream.to(getLog()::info);
             PrintStream err = LogStream.to(line -> {
                 if (line.startsWith("nuvpack: warning:")) getLog().warn(line);
                 else getLog().info(line);
             })) {
            Main.build(flags.arguments(), out, err, false);
        } catch (PackException e) {
            throw new MojoFailureException("nuvpack: " + flags.naming(e.getMessage()));
        } catch (RuntimeException e) {
            throw new MojoExecutionException("nuvpack: unexpected " + e, e);
        }
        projectHelper.attachArtifact(project, "exe", null, output);
    }

    private List<File> jars() throws MojoFailureException {
        if (jars != null && !jars.isEmpty()) return jars;
        File built = project.getArtifact().getFile();
        if (built == null)
            throw new MojoFailureException("nuv: no JAR to pack: give the parameter jars, or run nuv:build in the"
                + " package phase of a project whose packaging makes a JAR");
        return Collections.singletonList(built);
    }

    /** Relative files are the project's, as for the parameters of type File. */
    private Properties trayIcons() {
        if (trayIcons == null) return null;
        Properties files = new Properties();
        for (String id : trayIcons.stringPropertyNames()) {
            File file = new File(trayIcons.getProperty(id));
            files.setProperty(id, (file.isAbsolute() ? file : new File(project.getBasedir(), file.getPath())).getPath());
        }
        return files;
    }
}
