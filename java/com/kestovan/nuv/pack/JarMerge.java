package com.kestovan.nuv.pack;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.jar.Manifest;
import java.util.regex.Pattern;

/**
 * The entries of the application's JARs as one archive. One manifest is kept, the first, marked
 * multi-release when any JAR is; a signature stays only with its manifest unchanged. Services
 * files are joined, the first of each licence or notice file is kept, and a merged program is no
 * one module, so module descriptors are left out. Any other entry may be in one JAR only.
 */
final class JarMerge {
    static final String MANIFEST = "META-INF/MANIFEST.MF";
    private static final String SERVICES = "META-INF/services/";
    private static final Pattern SIGNATURE = Pattern.compile("META-INF/[^/]+\\.(SF|RSA|DSA|EC)");
    private static final Pattern LICENCE = Pattern.compile("(META-INF/)?(LICEN[CS]E|NOTICE|DEPENDENCIES)([._-][^/]*)?",
                                                          Pattern.CASE_INSENSITIVE);
    private static final Pattern MODULE = Pattern.compile("(META-INF/versions/[0-9]+/)?module-info\\.class");

    /** The entries in the order they are written; the first JAR's place for each name. */
    final Map<String, SourceArchive.Entry> entries = new LinkedHashMap<>();
    /** Entries written with these bytes instead of those of the entry at their place. */
    final Map<String, byte[]> replaced = new LinkedHashMap<>();
    /** What was left out and why, one line each, for after the program is written. */
    final List<String> notes = new ArrayList<>();

    private JarMerge() {}

    static JarMerge of(List<SourceArchive> sources) throws PackException {
        JarMerge merge = new JarMerge();
        SourceArchive kept = null;
        boolean multiRelease = false;
        for (SourceArchive source : sources) {
            if (kept == null && source.manifestEntry != null) kept = source;
            multiRelease |= source.multiRelease;
        }
        if (multiRelease && !kept.multiRelease) merge.replaced.put(MANIFEST, multiReleaseManifest(kept.manifest));
        SourceArchive signatureKept = merge.replaced.containsKey(MANIFEST) ? null : kept;

        Map<String, List<SourceArchive.Entry>> services = new LinkedHashMap<>();
        List<String> licences = new ArrayList<>(), modules = new ArrayList<>();
        Map<String, List<String>> duplicates = new LinkedHashMap<>();
        for (SourceArchive source : sources) {
            List<String> signature = new ArrayList<>();
            for (SourceArchive.Entry entry : source.entries) {
                String name = entry.name;
                if (source != signatureKept && SIGNATURE.matcher(name.toUpperCase(Locale.ROOT)).matches()) {
                    signature.add(name);
                    continue;
                }
                if (name.equals(MANIFEST) && source != kept) continue;
                if (sources.size() > 1 && MODULE.matcher(name).matches()) {
                    modules.add(name + " of " + source.label);
                    continue;
                }
                SourceArchive.Entry earlier = merge.entries.get(name);
                if (earlier == null) {
                    merge.entries.put(name, entry);
                    if (isService(name)) services.computeIfAbsent(name, n -> new ArrayList<>()).add(entry);
                } else if (entry.isDirectory()) {
                    continue;
                } else if (earlier.source == source) {
                    duplicates.computeIfAbsent(source.label + " (twice)", k -> new ArrayList<>()).add(name);
                } else if (isService(name)) {
                    services.get(name).add(entry);
                } else if (LICENCE.matcher(name).matches()) {
                    licences.add(name + " of " + source.label);
                } else {
                    duplicates.computeIfAbsent(earlier.source.label + " and " + source.label, k -> new ArrayList<>()).add(name);
                }
            }
            if (!signature.isEmpty())
                merge.notes.add("warning: " + source.label + " is signed, and a signature does not survive a merge: its signature"
                    + " files are left out (" + String.join(", ", signature) + "); to keep it signed, put it in a folder given"
                    + " with --libs instead");
        }
        if (!duplicates.isEmpty()) throw new PackException(duplicateMessage(duplicates));
        for (Map.Entry<String, List<SourceArchive.Entry>> service : services.entrySet())
            if (service.getValue().size() > 1) merge.replaced.put(service.getKey(), joined(service.getValue()));
        if (!licences.isEmpty())
            merge.notes.add("note: of each licence or notice file the first JAR's is kept; left out: " + String.join(", ", licences));
        if (!modules.isEmpty())
            merge.notes.add("note: a merged program is no one module, so its module descriptors are left out: "
                + String.join(", ", modules));
        return merge;
    }

    private static boolean isService(String name) {
        return name.startsWith(SERVICES) && name.length() > SERVICES.length() && name.indexOf('/', SERVICES.length()) < 0;
    }

    /** "duplicate entry a in --jar x and --jar y", or every one: "duplicate entries: a, b in ...; c in ...". */
    private static String duplicateMessage(Map<String, List<String>> duplicates) {
        List<String> groups = new ArrayList<>();
        int count = 0;
        for (Map.Entry<String, List<String>> group : duplicates.entrySet()) {
            groups.add(String.join(", ", group.getValue()) + " in " + group.getKey());
            count += group.getValue().size();
        }
        return count == 1 ? "duplicate entry " + groups.get(0) : "duplicate entries: " + String.join("; ", groups);
    }

    /** Each provider once, in the order the JARs give them; comments and blank lines go. */
    private static byte[] joined(List<SourceArchive.Entry> files) throws PackException {
        Set<String> providers = new LinkedHashSet<>();
        for (SourceArchive.Entry file : files)
            for (String line : new String(file.source.content(file), StandardCharsets.UTF_8).split("\r\n|\r|\n")) {
                int comment = line.indexOf('#');
                String provider = (comment < 0 ? line : line.substring(0, comment)).trim();
                if (!provider.isEmpty()) providers.add(provider);
            }
        StringBuilder text = new StringBuilder();
        for (String provider : providers) text.append(provider).append('\n');
        return text.toString().getBytes(StandardCharsets.UTF_8);
    }

    private static byte[] multiReleaseManifest(Manifest manifest) {
        Manifest marked = new Manifest(manifest);
        marked.getMainAttributes().putValue("Multi-Release", "true");
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try {
            marked.write(bytes);
        } catch (IOException e) {
            throw new IllegalStateException(e);  // a byte array is not written to a device
        }
        return bytes.toByteArray();
    }
}
