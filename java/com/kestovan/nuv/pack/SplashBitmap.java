package com.kestovan.nuv.pack;

import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Iterator;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/**
 * The splash picture as a bitmap resource: a device-independent bitmap without the file header.
 * A BMP file whose pixels follow its header and colour table directly is kept as it is; every
 * other image (PNG, GIF, JPEG, a BMP that holds a PNG or JPEG, or a BMP of another layout)
 * becomes a 24-bit bottom-up bitmap, transparent pixels blended over white, the splash window's
 * background.
 */
final class SplashBitmap {
    /** Pixels each way; a larger picture exceeds any screen and the memory to convert it. */
    static final int MAX_SIDE = 4096;
    private static final int FILE_HEADER = 14;
    private static final long BI_JPEG = 4, BI_PNG = 5;

    private SplashBitmap() {}

    static byte[] read(Path file) throws PackException {
        String label = "--splash " + file;
        byte[] bytes = Inputs.read(file, label);
        byte[] embedded = embeddedPicture(bytes);
        BufferedImage image = decode(embedded != null ? embedded : bytes, label);
        return isPlainBmp(bytes) ? Arrays.copyOfRange(bytes, FILE_HEADER, bytes.length) : dib24(image);
    }

    /** The picture, its size checked before its pixels are decoded. */
    private static BufferedImage decode(byte[] bytes, String label) throws PackException {
        BufferedImage image = null;
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
            Iterator<ImageReader> readers = ImageIO.getImageReaders(in);
            if (readers.hasNext()) {
                ImageReader reader = readers.next();
                try {
                    reader.setInput(in, true, true);
                    int width = reader.getWidth(0), height = reader.getHeight(0);
                    if (width > MAX_SIDE || height > MAX_SIDE)
                        throw new PackException(label + ": " + width + "x" + height + " pixels; a splash picture may have at most "
                            + MAX_SIDE + "x" + MAX_SIDE);
                    image = reader.read(0);
                } finally {
                    reader.dispose();
                }
            }
        } catch (IOException | RuntimeException e) {
            image = null;
        }
        if (image == null || image.getWidth() <= 0 || image.getHeight() <= 0)
            throw new PackException(label + ": cannot read the image (BMP, PNG, GIF or JPEG)");
        return image;
    }

    /** The PNG or JPEG file that a BMP file of compression BI_PNG or BI_JPEG holds as its pixels, or null. */
    static byte[] embeddedPicture(byte[] b) {
        if (b.length < FILE_HEADER + 40 || b[0] != 'B' || b[1] != 'M' || Bytes.u32(b, FILE_HEADER) < 40) return null;
        long compression = Bytes.u32(b, FILE_HEADER + 16);
        if (compression != BI_JPEG && compression != BI_PNG) return null;
        long pixels = Bytes.u32(b, 10), size = Bytes.u32(b, FILE_HEADER + 20);
        if (size == 0 || !Bytes.inside(b, pixels, size)) size = b.length - pixels;
        return Bytes.inside(b, pixels, size) ? Arrays.copyOfRange(b, (int) pixels, (int) (pixels + size)) : null;
    }

    /** A BMP file whose pixels start right after the header, bit masks and colour table. */
    static boolean isPlainBmp(byte[] b) {
        if (b.length < FILE_HEADER + 12 || b[0] != 'B' || b[1] != 'M') return false;
        long pixels = Bytes.u32(b, 10);
        long header = Bytes.u32(b, FILE_HEADER);
        int bitCount, colours;
        long masks = 0;
        if (header == 12) {
            bitCount = Bytes.u16(b, FILE_HEADER + 10);
            colours = bitCount <= 8 ? (1 << bitCount) * 3 : 0;
        } else if (header == 40 || header == 108 || header == 124) {
            if (!Bytes.inside(b, FILE_HEADER, header)) return false;
            bitCount = Bytes.u16(b, FILE_HEADER + 14);
            long compression = Bytes.u32(b, FILE_HEADER + 16);
            long used = Bytes.u32(b, FILE_HEADER + 32);
            // Uncompressed, run-length coded or bit fields: what a bitmap resource shows on screen.
            if (used > 256 || compression > 3) return false;
            colours = (int) (used != 0 ? used : bitCount <= 8 ? 1 << bitCount : 0) * 4;
            if (header == 40 && compression == 3) masks = 12;
        } else {
            return false;
        }
        return pixels == FILE_HEADER + header + masks + colours && pixels < b.length;
    }

    static byte[] dib24(BufferedImage image) {
        int width = image.getWidth(), height = image.getHeight();
        int stride = (width * 3 + 3) / 4 * 4;
        Bytes.Sink out = new Bytes.Sink();
        out.u32(40).u32(width).u32(height).u16(1).u16(24).u32(0).u32((long) stride * height)
           .u32(2835).u32(2835).u32(0).u32(0);
        byte[] row = new byte[stride];
        for (int y = height - 1; y >= 0; y--) {
            for (int x = 0; x < width; x++) {
                int argb = image.getRGB(x, y);
                int alpha = argb >>> 24;
                row[x * 3] = (byte) overWhite(argb & 0xFF, alpha);
                row[x * 3 + 1] = (byte) overWhite(argb >> 8 & 0xFF, alpha);
                row[x * 3 + 2] = (byte) overWhite(argb >> 16 & 0xFF, alpha);
            }
            out.bytes(row);
        }
        return out.toArray();
    }

    private static int overWhite(int channel, int alpha) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; }

    /** "640x480, 24-bit" for a bitmap resource. */
    static String describe(byte[] dib) {
        if (dib.length < 12) return "damaged";
        if (Bytes.u32(dib, 0) == 12) return Bytes.u16(dib, 4) + "x" + Bytes.u16(dib, 6) + ", " + Bytes.u16(dib, 10) + "-bit";
        if (dib.length < 16) return "damaged";
        return Bytes.i32(dib, 4) + "x" + Math.abs(Bytes.i32(dib, 8)) + ", " + Bytes.u16(dib, 14) + "-bit";
    }
}
