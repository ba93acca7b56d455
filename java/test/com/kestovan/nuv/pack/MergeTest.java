package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.jar.Attributes;
import java.util.jar.JarFile;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Several --jar merged into one archive, as real libraries come: services, licences, signatures, versions. */
class MergeTest {
    @TempDir Path folder;

    /** Name and content pairs of one JAR; a name ending in / is a folder. */
    private static String[] jar(String... pairs) { return pairs; }
    private static String[][] jars(String[]... jars) { return jars; }

    static Stream<Arguments> merges() {
        return Stream.of(
            Arguments.of("a services file in several JARs is joined, each provider once, in the JARs' order",
                jars(jar("META-INF/services/x.Spi", "a.A\n# a comment\nb.B\n", "a/A.class", "A"),
                     jar("META-INF/services/x.Spi", "b.B # the same again\r\nc.C\r\n"),
                     jar("META-INF/services/x.Spi", "  a.A  \n\nd.D", "META-INF/services/y.Spi", "# only here\ny.Y\n")),
                jar("META-INF/services/x.Spi", "a.A\nb.B\nc.C\nd.D\n", "META-INF/services/y.Spi", "# only here\ny.Y\n"),
                ""),
            Arguments.of("the first licence and notice files are kept and the others noted in one line",
                jars(jar("META-INF/LICENSE", "a licence", "META-INF/NOTICE.md", "a notice", "LICENSE.txt", "a root licence"),
                     jar("META-INF/LICENSE", "b licence", "META-INF/DEPENDENCIES", "b list", "META-INF/LICENCE-2.0.txt", "b"),
                     jar("META-INF/LICENSE", "c licence", "META-INF/NOTICE.md", "c notice", "META-INF/DEPENDENCIES", "c list",
                         "LICENSE.txt", "c root licence", "META-INF/LICENCE-2.0.txt", "c")),
                jar("META-INF/LICENSE", "a licence", "META-INF/NOTICE.md", "a notice", "LICENSE.txt", "a root licence",
                    "META-INF/DEPENDENCIES", "b list", "META-INF/LICENCE-2.0.txt", "b"),
                "nuvpack: note: of each licence or notice file the first JAR's is kept; left out: META-INF/LICENSE of {b},"
                    + " META-INF/LICENSE of {c}, META-INF/NOTICE.md of {c}, META-INF/DEPENDENCIES of {c}, LICENSE.txt of {c},"
                    + " META-INF/LICENCE-2.0.txt of {c}\n"),
            Arguments.of("the module descriptors of a merged program are left out with a note",
                jars(jar("module-info.class", "A", "a/A.class", "A"),
                     jar("META-INF/versions/9/module-info.class", "B", "META-INF/versions/9/b/B.class", "B")),
                jar("module-info.class", null, "META-INF/versions/9/module-info.class", null, "META-INF/versions/9/b/B.class", "B",
                    "a/A.class", "A"),
                "nuvpack: note: a merged program is no one module, so its module descriptors are left out: module-info.class"
                    + " of {a}, META-INF/versions/9/module-info.class of {b}\n"),
            Arguments.of("the module descriptor of a single JAR stays",
                jars(jar("module-info.class", "A", "META-INF/versions/11/module-info.class", "A11")),
                jar("module-info.class", "A", "META-INF/versions/11/module-info.class", "A11"),
                ""),
            Arguments.of("every duplicate class or resource is named with both JARs",
                jars(jar("x/", "", "x/A.class", "1", "x/B.txt", "1", "y.class", "1", "lib/LICENSE", "1"),
                     jar("x/", "", "x/A.class", "2", "x/B.txt", "2", "META-INF/LICENSE", "2"),
                     jar("y.class", "3", "lib/LICENSE", "3", "META-INF/LICENSE", "3")),
                null,
                "nuvpack: duplicate entries: x/A.class, x/B.txt in {a} and {b}; y.class, lib/LICENSE in {a} and {c}\n"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("merges")
    void mergeRules(String description, String[][] jars, String[] expected, String err) throws Exception {
        List<Object> args = new ArrayList<>(Arrays.asList("build", "--launcher", LAUNCHER, "--main-class", "app.Main", "--no-check"));
        for (int i = 0; i < jars.length; i++) {
            JarBuilder jar = new JarBuilder();
            for (int e = 0; e < jars[i].length; e += 2)
                if (jars[i][e].endsWith("/")) jar.folder(jars[i][e]);
                else jar.deflated(jars[i][e], bytes(jars[i][e + 1]));
            args.addAll(Arrays.asList("--jar", jar.write(jarPath(i))));
        }
        Path exe = folder.resolve("app.exe");
        args.addAll(Arrays.asList("-o", exe));
        Run run = nuvpack(args.toArray());
        assertEquals(labels(err), run.err);
        if (expected == null) {
            assertEquals(1, run.code);
            assertFalse(Files.exists(exe));
            return;
        }
        assertEquals(0, run.code);
        Map<String, byte[]> packed = contents(exe);
        for (int e = 0; e < expected.length; e += 2) {
            String name = expected[e], content = expected[e + 1];
            if (content == null) assertFalse(packed.containsKey(name), name + " left out");
            else assertEquals(content, new String(packed.get(name), StandardCharsets.UTF_8), name);
        }
    }

    /** Kinds of JAR in a merge: signed, multi-release, with no manifest. */
    private static final String PLAIN = "plain", SIGNED = "signed", MULTI_RELEASE = "multi-release", NO_MANIFEST = "no manifest";

    private static List<String> signatureFiles(int jar) {
        return Arrays.asList("META-INF/S" + jar + ".SF", "META-INF/S" + jar + ".RSA", "META-INF/s" + jar + ".dsa", "META-INF/S" + jar + ".EC");
    }

    private Path[] jarsOf(String... kinds) throws IOException {
        Path[] paths = new Path[kinds.length];
        for (int i = 0; i < kinds.length; i++) {
            JarBuilder jar = new JarBuilder().attribute("Implementation-Title", "jar " + i);
            if (i == 0) jar.mainClass("app.Main").deflated("app/Main.class", CLASS);
            jar.deflated("lib" + i + "/Code.class", CLASS);
            if (kinds[i].equals(SIGNED)) {
                for (String name : signatureFiles(i)) jar.deflated(name, bytes("signature " + i));
                // Not signature files: in a sub-folder, or another ending.
                jar.deflated("META-INF/keys/S" + i + ".SF", bytes("kept")).deflated("META-INF/S" + i + ".SF.txt", bytes("kept"));
            }
            if (kinds[i].equals(MULTI_RELEASE))
                jar.attribute("Multi-Release", "true").deflated("release/V.class", bytes("base"))
                   .deflated("META-INF/versions/9/release/V.class", bytes("9"));
            if (kinds[i].equals(NO_MANIFEST)) jar.noManifest();
            paths[i] = jar.write(jarPath(i));
        }
        return paths;
    }

    private Run build(Path exe, Path... jars) {
        List<Object> args = new ArrayList<>(Arrays.asList("build", "--launcher", LAUNCHER, "--main-class", "app.Main"));
        for (Path jar : jars) args.addAll(Arrays.asList("--jar", jar));
        args.addAll(Arrays.asList("-o", exe));
        return nuvpack(args.toArray()).ok();
    }

    static Stream<Arguments> signatures() {
        return Stream.of(
            Arguments.of("a signed JAR after the first loses its signature files, with a warning", new String[] {PLAIN, SIGNED}, ""),
            Arguments.of("each signed JAR after the first has its warning", new String[] {PLAIN, SIGNED, PLAIN, SIGNED}, ""),
            Arguments.of("the first JAR keeps its signature with its manifest unchanged", new String[] {SIGNED, PLAIN}, "0"),
            Arguments.of("the first JAR's signature goes when its manifest is marked multi-release", new String[] {SIGNED, MULTI_RELEASE}, ""),
            Arguments.of("a signed JAR whose manifest is the one kept keeps its signature", new String[] {NO_MANIFEST, SIGNED}, "1"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("signatures")
    void signatureFilesStayOnlyWithTheirManifestUnchanged(String description, String[] kinds, String signedKept) throws Exception {
        Path exe = folder.resolve("app.exe");
        Run run = build(exe, jarsOf(kinds));
        Map<String, byte[]> packed = contents(exe);
        StringBuilder warnings = new StringBuilder();
        for (int i = 0; i < kinds.length; i++) {
            if (!kinds[i].equals(SIGNED)) continue;
            boolean kept = signedKept.contains(Integer.toString(i));
            for (String name : signatureFiles(i)) assertEquals(kept, packed.containsKey(name), name);
            assertTrue(packed.containsKey("META-INF/keys/S" + i + ".SF") && packed.containsKey("META-INF/S" + i + ".SF.txt"));
            if (!kept)
                warnings.append("nuvpack: warning: {" + (char) ('a' + i) + "} is signed, and a signature does not survive a merge: its"
                    + " signature files are left out (" + String.join(", ", signatureFiles(i)) + "); to keep it signed, put it in a"
                    + " folder given with --libs instead\n");
        }
        assertEquals(labels(warnings.toString()), run.err);
    }

    static Stream<Arguments> multiRelease() {
        return Stream.of(
            Arguments.of("the first JAR multi-release", new String[] {MULTI_RELEASE, PLAIN}, true),
            Arguments.of("a later JAR multi-release", new String[] {PLAIN, PLAIN, MULTI_RELEASE}, true),
            Arguments.of("the first JAR without a manifest, a later one multi-release", new String[] {NO_MANIFEST, MULTI_RELEASE}, true),
            Arguments.of("no JAR multi-release", new String[] {PLAIN, PLAIN}, false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("multiRelease")
    void theMergedManifestIsMultiReleaseWhenAnyJarIs(String description, String[] kinds, boolean expected) throws Exception {
        Path exe = folder.resolve("app.exe");
        Path[] jars = jarsOf(kinds);
        build(exe, jars);
        int first = Arrays.asList(kinds).indexOf(NO_MANIFEST) == 0 ? 1 : 0;
        try (JarFile jar = new JarFile(exe.toFile(), false, ZipFile.OPEN_READ, Runtime.version());
             JarFile source = new JarFile(jars[first].toFile())) {
            assertEquals(expected, jar.isMultiRelease());
            Attributes main = jar.getManifest().getMainAttributes();
            assertEquals("jar " + first, main.getValue("Implementation-Title"), "the first manifest's attributes");
            assertEquals(source.getManifest().getMainAttributes().getValue("Main-Class"), main.getValue("Main-Class"));
            List<String> names = new ArrayList<>();
            for (ZipEntry e : Collections.list(jar.entries())) names.add(e.getName());
            assertEquals(1, Collections.frequency(names, "META-INF/MANIFEST.MF"));
            if (expected) assertEquals("META-INF/versions/9/release/V.class", jar.getJarEntry("release/V.class").getRealName());
            if (first == 0) assertEquals(0, names.indexOf("META-INF/MANIFEST.MF"), "the manifest stays where it was");
            if (source.getManifest().getMainAttributes().getValue("Multi-Release") != null || !expected)
                assertArrayEquals(manifestBytes(jars[first]), manifestBytes(exe), "a manifest that needs no change is copied as it is");
        }
    }

    private Path jarPath(int i) { return folder.resolve((char) ('a' + i) + ".jar"); }

    /** "{a}" stands for the first JAR as messages name it. */
    private String labels(String text) {
        for (int i = 0; i < 4; i++) text = text.replace("{" + (char) ('a' + i) + "}", "--jar " + jarPath(i));
        return text;
    }

    private static byte[] manifestBytes(Path archive) throws IOException { return contents(archive).get("META-INF/MANIFEST.MF"); }

    static Map<String, byte[]> contents(Path archive) throws IOException {
        Map<String, byte[]> found = new LinkedHashMap<>();
        try (ZipFile zip = new ZipFile(archive.toFile())) {
            for (ZipEntry e : Collections.list(zip.entries()))
                try (InputStream in = zip.getInputStream(e)) {
                    found.put(e.getName(), in.readAllBytes());
                }
        }
        return found;
    }
}
