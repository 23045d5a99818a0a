/*
 * Writes and reads pixel files: a four-byte tag, then width and height, then one compressed stream
 * of B, G, R, A rows. write converts any image to ARGB, writes the header uncompressed and
 * compresses the rows one by one. read checks the header, then decodes the rows. On little-endian
 * machines it decodes straight into the image, and elsewhere through a row buffer that reorders
 * the bytes. It rejects a stream that ends early or runs past the last row.
 */
#include "editor/PixelFile.h"

#include <cstring>

namespace
{
    constexpr char magic[] { 'V', 'R', 'P', 'X' };

    // Larger pictures than this are not ours: a header that says so is damaged.
    constexpr juce::uint32 largestSide = 8192;

    // Least significant byte first, whatever the machine's byte order.
    juce::uint32 readLittleEndian32 (const juce::uint8* bytes)
    {
        return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8)
               | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
    }

    // One row in the file's byte order, from or to a row of juce::PixelARGB.
    void rowToFileOrder (const juce::PixelARGB* pixels, juce::uint8* bytes, int width)
    {
        for (int x = 0; x < width; ++x, bytes += 4)
        {
            bytes[0] = pixels[x].getBlue();
            bytes[1] = pixels[x].getGreen();
            bytes[2] = pixels[x].getRed();
            bytes[3] = pixels[x].getAlpha();
        }
    }

#if ! JUCE_LITTLE_ENDIAN
    // Needed only where the memory order of juce::PixelARGB differs from the file's.
    void rowFromFileOrder (const juce::uint8* bytes, juce::PixelARGB* pixels, int width)
    {
        for (int x = 0; x < width; ++x, bytes += 4)
            pixels[x].setARGB (bytes[3], bytes[2], bytes[1], bytes[0]);
    }
#endif
}

bool PixelFile::write (const juce::Image& image, juce::OutputStream& stream)
{
    if (! image.isValid())
        return false;

    // After conversion every pixel is a 4-byte juce::PixelARGB, which rowToFileOrder relies on.
    const auto argb = image.convertedToFormat (juce::Image::ARGB);
    const auto width = argb.getWidth(), height = argb.getHeight();

    if (! stream.write (magic, sizeof (magic)) || ! stream.writeInt (width) || ! stream.writeInt (height))
        return false;

    juce::GZIPCompressorOutputStream zipped (stream, 9);
    const juce::Image::BitmapData bitmap (argb, juce::Image::BitmapData::readOnly);
    // One reordered row at a time; a row 204 pixels wide takes 816 bytes.
    juce::HeapBlock<juce::uint8> row ((size_t) width * 4);

    for (int y = 0; y < height; ++y)
    {
        rowToFileOrder (reinterpret_cast<const juce::PixelARGB*> (bitmap.getLinePointer (y)), row, width);

        if (! zipped.write (row, (size_t) width * 4))
            return false;
    }

    // Finishes the compressed stream so that all of its bytes reach the caller's stream before
    // this returns.
    zipped.flush();
    return true;
}

juce::Image PixelFile::read (const void* data, size_t size)
{
    // A valid file always has compressed data after the 12-byte header, so a size of exactly 12 is
    // rejected too.
    if (data == nullptr || size <= headerSize || std::memcmp (data, magic, sizeof (magic)) != 0)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto width = readLittleEndian32 (bytes + 4), height = readLittleEndian32 (bytes + 8);

    // The limit bounds the allocation at 8192 x 8192 x 4 bytes and keeps the int casts below in
    // range.
    if (width == 0 || height == 0 || width > largestSide || height > largestSide)
        return {};

    // Not cleared: every row is overwritten below or the image is thrown away.
    juce::Image image (juce::Image::ARGB, (int) width, (int) height, false, juce::SoftwareImageType());
    // false: the caller's memory is read in place and not copied, so it must stay alive during
    // this call.
    juce::MemoryInputStream compressed (bytes + headerSize, size - headerSize, false);
    juce::GZIPDecompressorInputStream pixels (compressed);
    const auto rowBytes = (int) width * 4;

    {
        // The scope ends write access to the bitmap before the image is returned.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

#if ! JUCE_LITTLE_ENDIAN
        juce::HeapBlock<juce::uint8> row ((size_t) rowBytes);
#endif

        for (int y = 0; y < (int) height; ++y)
        {
#if JUCE_LITTLE_ENDIAN
            // Here the file's byte order is PixelARGB's memory order, so each row decompresses
            // directly into the image.
            if (pixels.read (bitmap.getLinePointer (y), rowBytes) != rowBytes)
                return {};
#else
            if (pixels.read (row, rowBytes) != rowBytes)
                return {};

            rowFromFileOrder (row, reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y)), (int) width);
#endif
        }
    }

    // A stream longer than the picture is as damaged as a short one.
    char extra;
    if (pixels.read (&extra, 1) != 0)
        return {};

    return image;
}
