#pragma once

#include <clap/stream.h>

#include <algorithm>
#include <cstring>
#include <vector>

// A block of bytes in memory read through a CLAP input stream, as the wrapper reads a host's.
struct MemoryInputStream
{
    clap_istream stream {};
    const std::vector<char>* bytes = nullptr;
    size_t position = 0;

    explicit MemoryInputStream (const std::vector<char>& source) : bytes (&source)
    {
        stream.ctx = this;
        stream.read = [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
            auto& self = *static_cast<MemoryInputStream*> (s->ctx);
            const auto count = std::min<uint64_t> (size, self.bytes->size() - self.position);
            std::memcpy (buffer, self.bytes->data() + self.position, (size_t) count);
            self.position += (size_t) count;
            return (int64_t) count;
        };
    }
};
