package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class ImageConversionTest {
    @TempDir Path folder;

    /** The colour of (x, y) in a 24-bit bottom-up bitmap resource. */
    private static int pixel(byte[] dib, int x, int y) {
        int width = Bytes.i32(dib, 4), height = Bytes.i32(dib, 8);
        int stride = (width * 3 + 3) / 4 * 4;
        int at = 40 + (height - 1 - y) * stride + x * 3;
        return (dib[at + 2] & 0xFF) << 16 | (dib[at + 1] & 0xFF) << 8 | dib[at] & 0xFF;
    }

    @Test
    void aPngBecomesA24BitBitmapWithTheSamePixels() throws Exception {
        for (int width : new int[] {1, 2, 3, 4, 5}) {
            BufferedImage image = picture(width, 3);
            byte[] dib = SplashBitmap.read(png(folder.resolve("p" + width + ".png"), image));
            assertEquals(40, Bytes.i32(dib, 0));
            assertEquals(24, Bytes.u16(dib, 14));
            assertEquals(3, Bytes.i32(dib, 8), "bottom-up");
            assertEquals(40 + (width * 3 + 3) / 4 * 4 * 3, dib.length, "rows padded to 4 bytes");
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < width; x++)
                    assertEquals(image.getRGB(x, y) & 0xFFFFFF, pixel(dib, x, y), width + ": " + x + "," + y);
        }
    }

    @Test
    void transparentPixelsAreBlendedOverWhite() throws Exception {
        BufferedImage image = new BufferedImage(3, 1, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, 0x00000000);
        image.setRGB(1, 0, 0x80000000);
        image.setRGB(2, 0, 0xFF123456);
        byte[] dib = SplashBitmap.read(png(folder.resolve("alpha.png"), image));
        assertEquals(0xFFFFFF, pixel(dib, 0, 0));
        assertEquals(0x7F7F7F, pixel(dib, 1, 0));
        assertEquals(0x123456, pixel(dib, 2, 0));
    }

    @Test
    void gifAndJpegAreConverted() throws Exception {
        BufferedImage image = picture(6, 4);
        for (String format : new String[] {"gif", "jpeg"}) {
            Path file = folder.resolve("picture." + format);
            ImageIO.write(image, format, file.toFile());
            byte[] dib = SplashBitmap.read(file);
            assertEquals(24, Bytes.u16(dib, 14), format);
            assertEquals(6, Bytes.i32(dib, 4), format);
            assertEquals(4, Bytes.i32(dib, 8), format);
        }
    }

    /**
     * A BMP file whose pixels are a PNG or JPEG file (compression BI_PNG 5 or BI_JPEG 4) shows that
     * picture, whether its bit count is 0, as it should be, or that of the picture.
     */
    @Test
    void aBmpHoldingAPngOrJpegBecomesItsPicture() throws Exception {
        BufferedImage image = picture(6, 4);
        for (Object[] embedded : new Object[][] {{"png", 5, 0}, {"png", 5, 24}, {"jpeg", 4, 0}, {"jpeg", 4, 24}}) {
            java.io.ByteArrayOutputStream picture = new java.io.ByteArrayOutputStream();
            ImageIO.write(image, (String) embedded[0], picture);
            byte[] data = picture.toByteArray();
            Bytes.Sink bmp = new Bytes.Sink().u8('B').u8('M').u32(54 + data.length).u32(0).u32(54)
                .u32(40).u32(6).u32(4).u16(1).u16((Integer) embedded[2]).u32((Integer) embedded[1]).u32(data.length)
                .u32(2835).u32(2835).u32(0).u32(0).bytes(data);
            String name = embedded[0] + "-" + embedded[2];
            Path file = Files.write(folder.resolve(name + ".bmp"), bmp.toArray());
            assertArrayEquals(SplashBitmap.dib24(ImageIO.read(new java.io.ByteArrayInputStream(data))), SplashBitmap.read(file), name);
        }
    }

    @Test
    void aPlainBmpIsKeptAsItIsAndAnyOtherLayoutConverted() throws Exception {
        BufferedImage image = picture(5, 2);
        Path bmp = folder.resolve("picture.bmp");
        ImageIO.write(image, "bmp", bmp.toFile());
        byte[] file = Files.readAllBytes(bmp);
        assertTrue(SplashBitmap.isPlainBmp(file));
        assertArrayEquals(Arrays.copyOfRange(file, 14, file.length), SplashBitmap.read(bmp));

        // Eight bytes of gap between the header and the pixels: a bitmap resource cannot say so.
        byte[] gapped = new byte[file.length + 8];
        System.arraycopy(file, 0, gapped, 0, 54);
        System.arraycopy(file, 54, gapped, 62, file.length - 54);
        Bytes.put32(gapped, 2, gapped.length);
        Bytes.put32(gapped, 10, 62);
        Path odd = folder.resolve("gapped.bmp");
        Files.write(odd, gapped);
        assertFalse(SplashBitmap.isPlainBmp(gapped));
        byte[] dib = SplashBitmap.read(odd);
        for (int x = 0; x < 5; x++) assertEquals(image.getRGB(x, 1) & 0xFFFFFF, pixel(dib, x, 1));
    }
}
