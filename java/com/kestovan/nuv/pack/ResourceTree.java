package com.kestovan.nuv.pack;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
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
        return new Reader(section).read(sectionRva);
    }

    /**
     * Every table, data entry, name and datum of a sound directory has bytes of its own, so what
     * is read adds up to no more than the section; more means shared or looping parts, which
     * would multiply the work (a type table pointing a thousand times at one name table).
     */
    private static final class Reader {
        private final byte[] section;
        private long budget;
        private final Map<Integer, ResourceId> names = new HashMap<>();

        Reader(byte[] section) {
            this.section = section;
            this.budget = section.length;
        }

        ResourceTree read(long sectionRva) throws PackException {
            ResourceTree tree = new ResourceTree();
            for (Entry type : entries(0))
                for (Entry name : entries(type.subdirectory()))
                    for (Entry language : entries(name.subdirectory())) {
                        int at = language.offset;
                        if (language.isDirectory() || !Bytes.inside(section, at, 16)) throw damaged();
                        long offset = Bytes.u32(section, at) - sectionRva;
                        long size = Bytes.u32(section, at + 4);
                        if (!Bytes.inside(section, offset, size)) throw damaged();
                        spend(16 + size);
                        byte[] data = Arrays.copyOfRange(section, (int) offset, (int) (offset + size));
                        tree.types.computeIfAbsent(id(type), t -> new TreeMap<>())
                                  .computeIfAbsent(id(name), n -> new TreeMap<>())
                                  .put(id(language).number, new Resource(data, Bytes.i32(section, at + 8)));
                    }
            return tree;
        }

        private void spend(long bytes) throws PackException {
            budget -= bytes;
            if (budget < 0) throw new PackException("the launcher's resource directory is damaged: its parts overlap");
        }

        private List<Entry> entries(int at) throws PackException {
            if (!Bytes.inside(section, at, 16)) throw damaged();
            int count = Bytes.u16(section, at + 12) + Bytes.u16(section, at + 14);
            if (!Bytes.inside(section, at + 16, count * 8L)) throw damaged();
            spend(16 + count * 8L);
            List<Entry> entries = new ArrayList<>();
            for (int i = 0; i < count; i++) {
                int entry = at + 16 + i * 8;
                entries.add(new Entry(Bytes.u32(section, entry), Bytes.u32(section, entry + 4)));
            }
            return entries;
        }

        /** A name text is read once however many entries share it, as writers share equal names. */
        private ResourceId id(Entry entry) throws PackException {
            if ((entry.name & 0x80000000L) == 0) return ResourceId.of((int) (entry.name & 0xFFFF));
            int at = (int) (entry.name & 0x7FFFFFFF);
            ResourceId known = names.get(at);
            if (known != null) return known;
            if (!Bytes.inside(section, at, 2)) throw damaged();
            int units = Bytes.u16(section, at);
            if (!Bytes.inside(section, at + 2, units * 2L)) throw damaged();
            spend(2 + units * 2L);
            ResourceId id = ResourceId.of(new String(section, at + 2, units * 2, StandardCharsets.UTF_16LE));
            names.put(at, id);
            return id;
        }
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
