package com.kestovan.nuv.pack;

import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/** `build`: the launcher image with its new resources, then the application archive and its comment. */
final class Builder {
    static final String SUPPORT_FOLDER = "com/kestovan/nuv/";
    private static final int SPLASH_BITMAP = 100;
    private static final int PROGRAM_ICON = 1;
    private static final int MAX_ICON_ID = 0xFFFF;
    private static final long PROGRESS_THRESHOLD = 50L * 1024 * 1024;

    private final BuildOptions options;
    private final SignatureRoom room;
    private final PrintStream out, err;
    private final boolean terminal;

    /** On a `terminal` the progress line is rewritten in place; in a file it takes a line each time. */
    Builder(BuildOptions options, PrintStream out, PrintStream err, boolean terminal) {
        this.options = options;
        this.room = new SignatureRoom(options.signatureSize);
        this.out = out;
        this.err = err;
        this.terminal = terminal;
    }

    void run() throws PackException {
        PeImage launcher = launcher();
        ResourceTree resources = launcher.resources();
        addResources(resources);
        byte[] image = launcher.withResources(resources);

        Path target = options.output.toAbsolutePath();
        Path temporary = null;
        List<SourceArchive> sources = new ArrayList<>();
        try {
            int count, supportCount;
            JarMerge merge;
            try {
                for (Path jar : options.jars) sources.add(SourceArchive.open(jar));
                merge = JarMerge.of(sources);
                Map<String, SourceArchive.Entry> entries = merge.entries;
                Map<String, byte[]> support = supportClasses(entries);
                Configuration configuration = configuration(sources.get(0));
                byte[] comment = configuration.comment();
                // Before the archive is written; the padding is known only at its end.
                room.requireFit(comment.length, comment.length + options.signatureSize);
                checkMainClass(configuration, entries, support);
                temporary = temporaryBeside(target);
                count = write(temporary, image, launcher.checksumField(), merge, support, comment);
                supportCount = support.size();
            } finally {
                // Closed before the rename, which Windows refuses over an open file (-o may name a --jar).
                for (SourceArchive source : sources) try { source.close(); } catch (IOException ignored) { /* read only */ }
            }
            try {
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
            }
            temporary = null;
            for (String note : merge.notes) err.println("nuvpack: " + note);
            out.println("nuvpack: wrote " + options.output + ": " + Files.size(target) + " bytes, "
                + count + " archive entries (" + supportCount + " support classes added), "
                + resources.count() + " resources");
            if (options.signatureSize != 0)
                out.println("nuvpack: its archive comment has room for a " + options.signatureSize + "-byte certificate table;"
                    + " sign it before shipping it, as HotSpot runtimes cannot read its archive until then");
        } catch (IOException e) {
            throw new PackException("cannot write " + options.output + ": " + Inputs.reason(e));
        } finally {
            if (temporary != null) try { Files.deleteIfExists(temporary); } catch (IOException ignored) { /* best effort */ }
        }
    }

    /** The launcher nuvpack.jar carries for --arch (x86 by default) and --console, or the one --launcher names, checked against both. */
    private PeImage launcher() throws PackException {
        if (options.launcher == null) {
            Arch arch = options.arch == null ? Arch.X86 : options.arch;
            String name = arch.resource(options.console);
            byte[] bytes = resource(name);
            if (bytes == null)
                throw new PackException("this nuvpack.jar carries no " + arch.flag + (options.console ? " console" : "")
                    + " launcher (" + name + "); give one with --launcher");
            PackException damaged = new PackException("nuvpack.jar is damaged: its " + name + " is no " + arch.flag + " launcher");
            PeImage image;
            try {
                image = PeImage.read(bytes);
            } catch (PackException e) {
                throw damaged;
            }
            if (image.arch() != arch) throw damaged;
            return image;
        }
        String label = "--launcher " + options.launcher;
        PeImage image;
        try {
            image = PeImage.read(Inputs.read(options.launcher, label));
        } catch (PackException e) {
            throw e.getMessage().startsWith(label) ? e : new PackException(label + ": " + e.getMessage());
        }
        if (image.isSigned()) throw new PackException(label + ": " + PeImage.SIGNED);
        // The program would not be what --console asked for.
        if (options.console && image.subsystem() != PeImage.CONSOLE_SUBSYSTEM)
            throw new PackException(label + ": not a console launcher, as --console asks for (nuvc.exe is one)");
        Arch arch = image.arch();
        if (arch == null)
            throw new PackException(label + ": the launcher is a " + image.format() + " image for machine "
                + String.format("0x%04X", image.machine()) + "; nuvpack packs x86 (PE32) and x64 (PE32+) launchers");
        if (options.arch != null && arch != options.arch)
            throw new PackException(label + ": the launcher is an " + arch.flag + " one, not the " + options.arch.flag
                + " one --arch " + options.arch.flag + " asks for");
        return image;
    }

    static byte[] resource(String name) throws PackException {
        try (InputStream in = Builder.class.getClassLoader().getResourceAsStream(name)) {
            if (in == null) return null;
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] buffer = new byte[8192];
            for (int n; (n = in.read(buffer)) > 0; ) bytes.write(buffer, 0, n);
            return bytes.toByteArray();
        } catch (IOException e) {
            throw new PackException("nuvpack.jar is damaged: cannot read " + name);
        }
    }

    // ---- resources

    private void addResources(ResourceTree tree) throws PackException {
        if (options.icon != null) {
            String label = "--icon " + options.icon;
            putIconGroup(tree, PROGRAM_ICON, IconFile.read(options.icon, label), label);
        }
        for (Map.Entry<Integer, Path> tray : options.trayIcons.entrySet()) {
            String label = "--tray-icon " + tray.getKey() + "=" + tray.getValue();
            putIconGroup(tree, tray.getKey(), IconFile.read(tray.getValue(), label), label);
        }
        if (options.splash != null) {
            ResourceId bitmap = ResourceId.of(SPLASH_BITMAP);
            tree.remove(ResourceId.BITMAP, bitmap);
            tree.put(ResourceId.BITMAP, bitmap, ResourceTree.ENGLISH_US, SplashBitmap.read(options.splash));
        }
        if (!options.version.isEmpty()) {
            tree.remove(ResourceId.VERSION, ResourceId.of(1));
            tree.put(ResourceId.VERSION, ResourceId.of(1), ResourceTree.ENGLISH_US, VersionInfo.build(options.version));
        }
    }

    /** Replaces icon group `id` (and the images only it used) with the images of `icon`, read from `label`. */
    static void putIconGroup(ResourceTree tree, int id, IconFile icon, String label) throws PackException {
        ResourceId group = ResourceId.of(id);
        byte[] old = tree.find(ResourceId.GROUP_ICON, group);
        if (old != null) {
            tree.remove(ResourceId.GROUP_ICON, group);
            List<Integer> stillUsed = new ArrayList<>();
            for (ResourceId other : tree.names(ResourceId.GROUP_ICON))
                stillUsed.addAll(IconFile.idsOfGroup(tree.find(ResourceId.GROUP_ICON, other)));
            for (int image : IconFile.idsOfGroup(old))
                if (!stillUsed.contains(image)) tree.remove(ResourceId.ICON, ResourceId.of(image));
        }
        List<Integer> ids = new ArrayList<>();
        int next = 1;
        for (IconFile.Image image : icon.images) {
            while (tree.find(ResourceId.ICON, ResourceId.of(next)) != null) next++;
            if (next > MAX_ICON_ID)
                throw new PackException(label + ": the program's icons would hold more than " + MAX_ICON_ID
                    + " images, as many as their 16-bit ids can number");
            tree.put(ResourceId.ICON, ResourceId.of(next), ResourceTree.ENGLISH_US, image.data);
            ids.add(next);
        }
        tree.put(ResourceId.GROUP_ICON, group, ResourceTree.ENGLISH_US, IconFile.group(icon.images, ids));
    }

    // ---- archive

    /** The support classes this nuvpack.jar carries that the application does not hold itself. */
    static Map<String, byte[]> supportClasses(Map<String, SourceArchive.Entry> entries) throws PackException {
        Map<String, byte[]> support = new LinkedHashMap<>();
        byte[] index = resource("support/index");
        if (index == null) return support;
        for (String name : new String(index, StandardCharsets.UTF_8).split("\n")) {
            name = name.trim();
            if (name.isEmpty() || entries.containsKey(SUPPORT_FOLDER + name)) continue;
            byte[] bytes = resource("support/" + SUPPORT_FOLDER + name);
            if (bytes == null) throw new PackException("nuvpack.jar is damaged: " + name + " is missing");
            support.put(SUPPORT_FOLDER + name, bytes);
        }
        return support;
    }

    private Configuration configuration(SourceArchive first) throws PackException {
        Configuration c = new Configuration(options.encoding);
        if (options.config != null) c.addFile(options.config, Inputs.read(options.config, "--config " + options.config));
        for (BuildOptions.Setting s : options.settings) c.add(s.key, s.value, s.flag);
        if (options.mainClass != null) {
            if (!c.linesOf("mainclass").isEmpty())
                throw new PackException("mainclass is set twice (--main-class " + options.mainClass + "; "
                    + c.linesOf("mainclass").get(0).origin + "); the launcher would use only the first");
            c.addFirst("mainclass", options.mainClass, "--main-class");
        } else if (c.linesOf("mainclass").isEmpty()) {
            if (first.mainClass == null)
                throw new PackException("no main class: give --main-class, or a Main-Class in the manifest of " + first.label);
            c.addFirst("mainclass", first.mainClass, "Main-Class of " + first.label);
        }
        c.check();
        return c;
    }

    private void checkMainClass(Configuration c, Map<String, SourceArchive.Entry> entries, Map<String, byte[]> support)
            throws PackException {
        if (options.noCheck) return;
        Configuration.Line line = c.linesOf("mainclass").get(0);
        String mainClass = c.valueOf(line.bytes, "mainclass");
        String entry = mainClass.replace('.', '/') + ".class";
        if (!entries.containsKey(entry) && !support.containsKey(entry))
            throw new PackException("the main class " + mainClass + " (" + line.origin + ") is not in the archive: no "
                + entry + " (give --no-check if it comes from the class path at run time)");
    }

    /** A new file in the output's folder (made when missing), renamed to the output once complete. */
    private Path temporaryBeside(Path target) throws IOException, PackException {
        Path folder = Files.createDirectories(target.getParent());
        String prefix = "." + target.getFileName() + ".";
        // A temporary file is private to its owner; the program is an ordinary file (less the umask).
        if (!folder.getFileSystem().supportedFileAttributeViews().contains("posix"))
            return Files.createTempFile(folder, prefix, ".part");
        return Files.createTempFile(folder, prefix, ".part",
            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-r--r--")));
    }

    /**
     * The image, the archive and its comment; then the checksum over all of it, at `checksumField`
     * (the new image keeps the launcher's headers where they were). Returns the entry count.
     */
    private int write(Path file, byte[] image, int checksumField, JarMerge merge,
                      Map<String, byte[]> support, byte[] comment) throws IOException, PackException {
        PeImage.Checksum checksum = new PeImage.Checksum();
        int count;
        try (OutputStream out = new ChecksumStream(new BufferedOutputStream(Files.newOutputStream(file), 1 << 16), checksum)) {
            out.write(image);
            ArchiveWriter archive = new ArchiveWriter(out, image.length);
            ArchiveWriter.Progress progress = progress(merge);
            for (SourceArchive.Entry entry : merge.entries.values()) {
                byte[] replaced = merge.replaced.get(entry.name);
                if (replaced == null) archive.copy(entry, progress);
                else archive.add(entry.name, replaced);
            }
            for (Map.Entry<String, byte[]> s : support.entrySet()) archive.add(s.getKey(), s.getValue());
            archive.finish(comment, room);
            count = archive.entryCount();
        }
        try (RandomAccessFile out = new RandomAccessFile(file.toFile(), "rw")) {
            out.seek(checksumField);
            byte[] value = new byte[4];
            Bytes.put32(value, 0, checksum.value());
            out.write(value);
        }
        return count;
    }

    /**
     * Progress on standard error, by the entry data copied, for archives over 50 MB (headers
     * counted); nothing for smaller ones. On a terminal one line is rewritten in place.
     */
    private ArchiveWriter.Progress progress(JarMerge merge) {
        long archive = 0, total = 0;
        for (SourceArchive.Entry entry : merge.entries.values()) {
            // A local header and a central record: 30 and 46 bytes, each with the name and about the same extra field.
            archive += 76 + 2L * (entry.rawName.length + entry.centralExtra.length) + entry.comment.length + entry.compressedSize;
            if (!merge.replaced.containsKey(entry.name)) total += entry.compressedSize;
        }
        if (archive <= PROGRESS_THRESHOLD) return bytes -> { };
        final long all = total;
        final int step = terminal ? 1 : 10;
        final long[] done = {0, -1};
        return bytes -> {
            done[0] += bytes;
            long percent = done[0] * 100 / all / step * step;
            if (percent == done[1]) return;
            done[1] = percent;
            String line = "nuvpack: archive " + percent + "% (" + done[0] / (1024 * 1024) + " of " + all / (1024 * 1024) + " MB)";
            if (!terminal) err.println(line);
            else {
                err.print("\r" + line);
                if (done[0] == all) err.println();
            }
        };
    }

    /** Passes bytes on and adds them to the image checksum. */
    private static final class ChecksumStream extends FilterOutputStream {
        private final PeImage.Checksum checksum;

        ChecksumStream(OutputStream out, PeImage.Checksum checksum) {
            super(out);
            this.checksum = checksum;
        }

        @Override public void write(int b) throws IOException { write(new byte[] {(byte) b}, 0, 1); }
        @Override public void write(byte[] b, int from, int length) throws IOException {
            checksum.update(b, from, length);
            out.write(b, from, length);
        }
    }
}
