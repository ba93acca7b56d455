package com.kestovan.nuv.pack;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** A Windows icon file (.ico): its images, which become icon resources, and its directory. */
final class IconFile {
    static final class Image {
        final byte[] entry;  // the file's directory entry without its offset: the group entry less its id
        final byte[] data;

        Image(byte[] entry, byte[] data) { this.entry = entry; this.data = data; }
    }

    final List<Image> images;

    private IconFile(List<Image> images) { this.images = images; }

    /** `label` names the file as given, e.g. "--icon app.ico". */
    static IconFile read(Path file, String label) throws PackException {
        byte[] b = Inputs.read(file, label);
        String problem = problem(b);
        if (problem != null) throw new PackException(label + " is not an icon file (.ico): " + problem);
        List<Image> images = new ArrayList<>();
        for (int i = 0; i < Bytes.u16(b, 4); i++) {
            int at = 6 + i * 16;
            byte[] entry = Arrays.copyOfRange(b, at, at + 12);
            int size = Bytes.i32(b, at + 8), offset = Bytes.i32(b, at + 12);
            byte[] data = Arrays.copyOfRange(b, offset, offset + size);
            fillDepth(entry, data);
            images.add(new Image(entry, data));
        }
        return new IconFile(images);
    }

    /** What makes `b` not an icon file, or null. */
    private static String problem(byte[] b) {
        if (b.length < 6 || Bytes.u16(b, 0) != 0 || Bytes.u16(b, 2) != 1) return "no icon file header";
        int count = Bytes.u16(b, 4);
        if (count == 0) return "it holds no image";
        if (!Bytes.inside(b, 6, count * 16L)) return "its directory is cut short";
        for (int i = 0; i < count; i++) {
            int at = 6 + i * 16;
            long size = Bytes.u32(b, at + 8), offset = Bytes.u32(b, at + 12);
            if (size < 8 || offset < 6 + count * 16L || !Bytes.inside(b, offset, size))
                return "image " + (i + 1) + " lies outside the file";
            boolean png = Bytes.u32(b, (int) offset) == 0x474E5089L;
            long header = Bytes.u32(b, (int) offset);
            if (!png && header != 40 && header != 108 && header != 124)
                return "image " + (i + 1) + " is neither a bitmap nor a PNG image";
            if (!png && size < header) return "image " + (i + 1) + " is shorter than its bitmap header";
        }
        return null;
    }

    // Some tools leave planes and bit count at zero; the system picks images by them.
    private static void fillDepth(byte[] entry, byte[] data) {
        if (Bytes.u16(entry, 4) != 0 && Bytes.u16(entry, 6) != 0) return;
        boolean png = Bytes.u32(data, 0) == 0x474E5089L;
        Bytes.put16(entry, 4, 1);
        Bytes.put16(entry, 6, png ? 32 : Bytes.u16(data, 14));
    }

    /** The group resource that names each image by its resource id. */
    static byte[] group(List<Image> images, List<Integer> ids) {
        Bytes.Sink out = new Bytes.Sink().u16(0).u16(1).u16(images.size());
        for (int i = 0; i < images.size(); i++) out.bytes(images.get(i).entry).u16(ids.get(i));
        return out.toArray();
    }

    /** The image ids a group resource names. */
    static List<Integer> idsOfGroup(byte[] group) {
        List<Integer> ids = new ArrayList<>();
        if (group.length < 6) return ids;
        for (int i = 0; i < Bytes.u16(group, 4) && Bytes.inside(group, 6 + i * 14L, 14); i++)
            ids.add(Bytes.u16(group, 6 + i * 14 + 12));
        return ids;
    }

    /** "16x16, 32x32" for a group resource. */
    static String describeGroup(byte[] group) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; group.length >= 6 && i < Bytes.u16(group, 4) && Bytes.inside(group, 6 + i * 14L, 14); i++) {
            int at = 6 + i * 14;
            int width = group[at] == 0 ? 256 : group[at] & 0xFF, height = group[at + 1] == 0 ? 256 : group[at + 1] & 0xFF;
            text.append(i == 0 ? "" : ", ").append(width).append('x').append(height).append(' ')
                .append(Bytes.u16(group, at + 6)).append("-bit");
        }
        return text.toString();
    }
}
