package com.kestovan.nuv.pack;

/**
 * A resource type or name: a 16-bit number or a text. Ordered as the resource directory
 * stores its entries (texts first, by UTF-16 unit; then numbers, ascending), which the system's
 * binary search relies on.
 */
final class ResourceId implements Comparable<ResourceId> {
    static final ResourceId ICON = of(3);
    static final ResourceId BITMAP = of(2);
    static final ResourceId GROUP_ICON = of(14);
    static final ResourceId VERSION = of(16);

    final int number;   // -1 for a text
    final String text;  // null for a number

    private ResourceId(int number, String text) { this.number = number; this.text = text; }

    static ResourceId of(int number) { return new ResourceId(number, null); }
    static ResourceId of(String text) { return new ResourceId(-1, text); }

    boolean isText() { return text != null; }

    @Override public int compareTo(ResourceId other) {
        if (isText() != other.isText()) return isText() ? -1 : 1;
        return isText() ? text.compareTo(other.text) : Integer.compare(number, other.number);
    }
    @Override public boolean equals(Object o) { return o instanceof ResourceId && compareTo((ResourceId) o) == 0; }
    @Override public int hashCode() { return isText() ? text.hashCode() : number; }

    @Override public String toString() { return isText() ? '"' + text + '"' : Integer.toString(number); }

    /** The type's usual name, for listings. */
    String typeName() {
        if (isText()) return toString();
        switch (number) {
            case 1: return "cursor";
            case 2: return "bitmap";
            case 3: return "icon image";
            case 4: return "menu";
            case 5: return "dialog";
            case 6: return "string table";
            case 10: return "raw data";
            case 12: return "cursor group";
            case 14: return "icon";
            case 16: return "version info";
            case 24: return "manifest";
            default: return "type " + number;
        }
    }
}
