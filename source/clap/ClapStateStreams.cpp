/*
 * Moves state bytes between CLAP streams and std::vector buffers. readAll and writeAll drain a
 * host's input stream or fill its output stream, checking every count the host answers.
 * MemoryInputStream and MemoryOutputStream wrap a vector as a stream, and each points ctx at
 * itself so that its static callback finds its buffer.
 */
#include "clap/ClapStateStreams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

std::optional<std::vector<char>> ClapStateStreams::readAll (const clap_istream* stream, size_t limit) noexcept
{
    if (stream == nullptr || stream->read == nullptr)
        return std::nullopt;

    try
    {
        std::vector<char> block;
        std::array<char, 4096> chunk;

        for (;;)
        {
            // One byte past the limit is asked for, so that a stream holding more is noticed.
            const auto wanted = (uint64_t) std::min (chunk.size(), limit + 1 - block.size());
            const auto read = stream->read (stream, chunk.data(), wanted);

            if (read == 0)
                return block;

            if (read < 0 || (uint64_t) read > wanted || block.size() + (size_t) read > limit)
                return std::nullopt;

            block.insert (block.end(), chunk.data(), chunk.data() + read);
        }
    }
    catch (...)
    {
        // Running out of memory while the vector grows ends as nullopt rather than an exception,
        // as noexcept requires.
        return std::nullopt;
    }
}

bool ClapStateStreams::writeAll (const clap_ostream* stream, const std::vector<char>& bytes) noexcept
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    size_t done = 0;

    while (done < bytes.size())
    {
        const auto remaining = (uint64_t) (bytes.size() - done);
        const auto written = stream->write (stream, bytes.data() + done, remaining);

        if (written <= 0 || (uint64_t) written > remaining)
            return false;

        // Partial writes are continued from where they stopped until every byte is taken.
        done += (size_t) written;
    }

    return true;
}

//==============================================================================
MemoryInputStream::MemoryInputStream (const std::vector<char>& source) : bytes (source)
{
    clapStream.ctx = this;
    clapStream.read = [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryInputStream*> (s->ctx);
        const auto count = std::min<uint64_t> (size, self.bytes.size() - self.position);
        // A zero count touches no buffer, so a read at the end, or one of size 0, only returns 0.
        if (count > 0)
            std::memcpy (buffer, self.bytes.data() + self.position, (size_t) count);
        self.position += (size_t) count;
        return (int64_t) count;
    };
}

MemoryOutputStream::MemoryOutputStream()
{
    clapStream.ctx = this;
    clapStream.write = [] (const clap_ostream* s, const void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryOutputStream*> (s->ctx);
        try
        {
            const auto* first = static_cast<const char*> (data);
            // The vector grows with every write, so the collected bytes are the concatenation of
            // all writes in order.
            self.bytes.insert (self.bytes.end(), first, first + size);
            return (int64_t) size;
        }
        catch (...)
        {
            return -1;
        }
    };
}
