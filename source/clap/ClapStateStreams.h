#pragma once

#include <clap/stream.h>

#include <cstddef>
#include <optional>
#include <vector>

// Reading and writing a host's state streams, and the streams in memory through which the
// layer hands blocks to the wrapper and takes them from it.
namespace ClapStateStreams
{
    // Everything the stream holds, or nothing when it fails (-1), answers with more bytes than
    // were asked for, or holds more than limit bytes. Never throws.
    std::optional<std::vector<char>> readAll (const clap_istream* stream, size_t limit) noexcept;

    // Writes all bytes; false when the stream fails (-1), makes no progress (0: a full disk
    // would never take the rest) or answers with more bytes than it was given. Never throws.
    bool writeAll (const clap_ostream* stream, const std::vector<char>& bytes) noexcept;
}

// A block of bytes in memory read through a CLAP input stream.
class MemoryInputStream
{
public:
    explicit MemoryInputStream (const std::vector<char>& source);

    MemoryInputStream (const MemoryInputStream&) = delete;
    MemoryInputStream& operator= (const MemoryInputStream&) = delete;

    const clap_istream* stream() const { return &clapStream; }

private:
    clap_istream clapStream {};
    const std::vector<char>& bytes;
    size_t position = 0;
};

// Collects what is written through a CLAP output stream; a write that cannot be stored
// (no memory) answers -1.
class MemoryOutputStream
{
public:
    MemoryOutputStream();

    MemoryOutputStream (const MemoryOutputStream&) = delete;
    MemoryOutputStream& operator= (const MemoryOutputStream&) = delete;

    const clap_ostream* stream() const { return &clapStream; }
    const std::vector<char>& written() const { return bytes; }

private:
    clap_ostream clapStream {};
    std::vector<char> bytes;
};
