package com.kestovan.nuv.pack;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/** The three-level resource directory of an image (type, name, language) and its data. */
final class ResourceTree {
    static final int ENGLISH_US = 0x409;

    static final class Resource {
        final byte[] data;
        final int codePage;

        Resource(byte[] data, int codePage) { this.data = data; this.codePage = codePage; }
    }

    private final TreeMap<ResourceId, TreeMap<ResourceId, TreeMap<Integer, Resource>>> types = new TreeMap<>();

    void put(ResourceId type, ResourceId name, int language, byte[] data) {
        types.computeIfAbsent(type, t -> new TreeMap<>())
             .computeIfAbsent(name, n -> new TreeMap<>())
             .put(language, new Resource(data, 0));
    }

    /** Removes the name in every language; false when there was none. */
    boolean remove(ResourceId type, ResourceId name) {
        Map<ResourceId, TreeMap<Integer, Resource>> names = types.get(type);
        if (names == null || names.remove(name) == null) return false;
        if (names.isEmpty()) types.remove(type);
        return true;
    }

    /** The data in the first language that has it, or null. */
    byte[] find(ResourceId type, ResourceId name) {
        Map<ResourceId, TreeMap<Integer, Resource>> names = types.get(type);
        TreeMap<Integer, Resource> languages = names == null ? null : names.get(name);
        return languages == null || languages.isEmpty() ? null : languages.firstEntry().getValue().data;
    }

    /** The names of a type, in directory order. */
    List<ResourceId> names(ResourceId type) {
        Map<ResourceId, TreeMap<Integer, Resource>> names = types.get(type);
        return names == null ? new ArrayList<>() : new ArrayList<>(names.keySet());
    }

    interface Visitor { void visit(ResourceId type, ResourceId name, int language, Resource resource); }

    void forEach(Visitor visitor) {
        types.forEach((type, names) -> names.forEach((name, languages) ->
            languages.forEach((language, resource) -> visitor.visit(type, name, language, resource))));
    }

    int count() {
        int[] count = {0};
        forEach((t, n, l, r) -> count[0]++);
        return count[0];
    }

    // ---- reading

    /**
     * Reads the directory that starts at `section[0]`; `sectionRva` is the section's address, which
     * the data entries' addresses count from.
     */
    static ResourceTree read(byte[] section, long sectionRva) throws PackException {
        ResourceTree tree = new ResourceTree();
        for (Entry type : entries(section, 0))
            for (Entry name : entries(section, type.subdirectory()))
                for (Entry language : entries(section, name.subdirectory())) {
                    int at = language.offset;
                    if (language.isDirectory() || !Bytes.inside(section, at, 16)) throw damaged();
                    long offset = Bytes.u32(section, at) - sectionRva;
                    long size = Bytes.u32(section, at + 4);
                    if (!Bytes.inside(section, offset, size)) throw damaged();
                    byte[] data = Arrays.copyOfRange(section, (int) offset, (int) (offset + size));
                    tree.types.computeIfAbsent(type.id(section), t -> new TreeMap<>())
                              .computeIfAbsent(name.id(section), n -> new TreeMap<>())
                              .put(language.id(section).number, new Resource(data, Bytes.i32(section, at + 8)));
                }
        return tree;
    }

    private static final class Entry {
        final long name;
        final int offset;
        final boolean directory;

        Entry(long name, long offsetField) {
            this.name = name;
            this.offset = (int) (offsetField & 0x7FFFFFFF);
            this.directory = (offsetField & 0x80000000L) != 0;
        }

        boolean isDirectory() { return directory; }
        int subdirectory() throws PackException { if (!directory) throw damaged(); return offset; }

        ResourceId id(byte[] section) throws PackException {
            if ((name & 0x80000000L) == 0) return ResourceId.of((int) (name & 0xFFFF));
            int at = (int) (name & 0x7FFFFFFF);
            if (!Bytes.inside(section, at, 2)) throw damaged();
            int units = Bytes.u16(section, at);
            if (!Bytes.inside(section, at + 2, units * 2L)) throw damaged();
            return ResourceId.of(new String(section, at + 2, units * 2, StandardCharsets.UTF_16LE));
        }
    }

    private static List<Entry> entries(byte[] section, int at) throws PackException {
        if (!Bytes.inside(section, at, 16)) throw damaged();
        int count = Bytes.u16(section, at + 12) + Bytes.u16(section, at + 14);
        if (!Bytes.inside(section, at + 16, count * 8L)) throw damaged();
        List<Entry> entries = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            int entry = at + 16 + i * 8;
            entries.add(new Entry(Bytes.u32(section, entry), Bytes.u32(section, entry + 4)));
        }
        return entries;
    }

    private static PackException damaged() { return new PackException("the launcher's resource directory is damaged"); }

    // ---- writing

    /**
     * The section contents for a section at `sectionRva`: all directory tables (root, types,
     * names), the data entries, the name texts, then the data, each piece 8-byte aligned.
     */
    byte[] write(long sectionRva) {
        int directoriesSize = table(types.size());
        int dataEntryCount = 0;
        for (TreeMap<ResourceId, TreeMap<Integer, Resource>> names : types.values()) {
            directoriesSize += table(names.size());
            for (TreeMap<Integer, Resource> languages : names.values()) {
                directoriesSize += table(languages.size());
                dataEntryCount += languages.size();
            }
        }
        Bytes.Sink texts = new Bytes.Sink();
        Map<String, Integer> textOffsets = new TreeMap<>();
        int textsStart = directoriesSize + dataEntryCount * 16;
        forEach((type, name, language, resource) -> {
            for (ResourceId id : new ResourceId[] {type, name})
                if (id.isText() && !textOffsets.containsKey(id.text)) {
                    textOffsets.put(id.text, textsStart + texts.size());
                    texts.u16(id.text.length()).bytes(id.text.getBytes(StandardCharsets.UTF_16LE)).padTo(2);
                }
        });
        texts.padTo(8);
        int dataStart = textsStart + texts.size();

        Bytes.Sink directories = new Bytes.Sink();
        Bytes.Sink dataEntries = new Bytes.Sink();
        Bytes.Sink data = new Bytes.Sink();
        // Breadth first: the root, then every type's table, then every name's table.
        int[] nextTable = {table(types.size())};
        header(directories, types);
        for (Map.Entry<ResourceId, TreeMap<ResourceId, TreeMap<Integer, Resource>>> type : types.entrySet()) {
            entry(directories, type.getKey(), textOffsets, 0x80000000L | nextTable[0]);
            nextTable[0] += table(type.getValue().size());
        }
        for (TreeMap<ResourceId, TreeMap<Integer, Resource>> names : types.values()) {
            header(directories, names);
            for (Map.Entry<ResourceId, TreeMap<Integer, Resource>> name : names.entrySet()) {
                entry(directories, name.getKey(), textOffsets, 0x80000000L | nextTable[0]);
                nextTable[0] += table(name.getValue().size());
            }
        }
        int nextDataEntry = directoriesSize;
        for (TreeMap<ResourceId, TreeMap<Integer, Resource>> names : types.values())
            for (TreeMap<Integer, Resource> languages : names.values()) {
                header(directories, languages);
                for (Map.Entry<Integer, Resource> language : languages.entrySet()) {
                    entry(directories, ResourceId.of(language.getKey()), textOffsets, nextDataEntry);
                    nextDataEntry += 16;
                    Resource resource = language.getValue();
                    dataEntries.u32(sectionRva + dataStart + data.size()).u32(resource.data.length)
                               .u32(resource.codePage).u32(0);
                    data.bytes(resource.data).padTo(8);
                }
            }
        return new Bytes.Sink().bytes(directories.toArray()).bytes(dataEntries.toArray())
                               .bytes(texts.toArray()).bytes(data.toArray()).toArray();
    }

    private static int table(int entries) { return 16 + 8 * entries; }

    private static void header(Bytes.Sink out, Map<?, ?> entries) {
        int texts = 0;
        for (Object key : entries.keySet())
            if (key instanceof ResourceId && ((ResourceId) key).isText()) texts++;
        out.u32(0).u32(0).u16(0).u16(0).u16(texts).u16(entries.size() - texts);
    }

    private static void entry(Bytes.Sink out, ResourceId id, Map<String, Integer> textOffsets, long target) {
        out.u32(id.isText() ? 0x80000000L | textOffsets.get(id.text) : id.number).u32(target);
    }
}
