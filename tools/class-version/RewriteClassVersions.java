import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.objectweb.asm.ClassReader;
import org.objectweb.asm.ClassVisitor;
import org.objectweb.asm.ClassWriter;
import org.objectweb.asm.Opcodes;

/**
 * Writes each compiled class again with the class-file version its table line
 * gives: RewriteClassVersions TABLE COMPILED_DIR OUTPUT_DIR.
 *
 * javac no longer emits versions before 52.0. The stack map frames of newer
 * versions are dropped and the maximum stack and locals computed anew, which
 * is all that differs for code without newer features.
 */
public final class RewriteClassVersions {
    public static void main(String[] args) throws IOException {
        if (args.length != 3) fail("usage: RewriteClassVersions TABLE COMPILED_DIR OUTPUT_DIR");
        Map<String, Integer> versions = readTable(Paths.get(args[0]));
        Path compiled = Paths.get(args[1]);
        Path output = Paths.get(args[2]);
        List<String> found;
        try (Stream<Path> files = Files.walk(compiled)) {
            found = files.filter(p -> p.toString().endsWith(".class"))
                    .map(p -> compiled.relativize(p).toString().replace('\\', '/').replaceAll("\\.class$", ""))
                    .sorted().collect(Collectors.toList());
        }
        for (String name : found)
            if (!versions.containsKey(name)) fail(name + " has no line in " + args[0]);
        for (Map.Entry<String, Integer> entry : versions.entrySet()) {
            Path source = compiled.resolve(entry.getKey() + ".class");
            if (!Files.exists(source)) fail(entry.getKey() + " of " + args[0] + " was not compiled");
            Path target = output.resolve(entry.getKey() + ".class");
            Files.createDirectories(target.getParent());
            Files.write(target, rewrite(Files.readAllBytes(source), entry.getValue()));
        }
    }

    static byte[] rewrite(byte[] classFile, int version) {
        ClassWriter writer = new ClassWriter(ClassWriter.COMPUTE_MAXS);
        ClassVisitor versioned = new ClassVisitor(Opcodes.ASM9, writer) {
            @Override
            public void visit(int oldVersion, int access, String name, String signature, String superName,
                              String[] interfaces) {
                super.visit(version, access, name, signature, superName, interfaces);
            }
        };
        new ClassReader(classFile).accept(versioned, ClassReader.SKIP_FRAMES);
        return writer.toByteArray();
    }

    // Lines "internal/Name major.minor"; "#" starts a comment line.
    static Map<String, Integer> readTable(Path table) throws IOException {
        Map<String, Integer> versions = new LinkedHashMap<>();
        for (String line : Files.readAllLines(table)) {
            line = line.trim();
            if (line.isEmpty() || line.startsWith("#")) continue;
            String[] parts = line.split("\\s+");
            String[] number = parts.length == 2 ? parts[1].split("\\.") : new String[0];
            if (number.length != 2) fail(table + ": not \"Name major.minor\": " + line);
            int major = Integer.parseInt(number[0]);
            int minor = Integer.parseInt(number[1]);
            // ASM's version number: minor in the high half, major in the low one.
            versions.put(parts[0], minor << 16 | major);
        }
        return versions;
    }

    static void fail(String message) {
        System.err.println(message);
        System.exit(1);
    }
}
