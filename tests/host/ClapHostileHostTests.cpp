// A hostile CLAP host: calls that the CLAP headers allow, or that only a rule-breaking host makes,
// against the built VRAK.clap. Each case runs in a child process with a time and memory limit
// (ChildProcessCase.h): a case that hangs or crashes fails its own row and the others still
// report. Linux only (fork and exec).
#include "ChildProcessCase.h"
#include "ClapHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr const char* pluginId = "invalid.ossel-sound.vrak";
    constexpr const char* hostileCaseVariable = "VRAK_HOSTILE_CASE";
    constexpr const char* hostileRunnerTest = "ClapHostileHost.DISABLED_OneCase";

    // VRAK_TEST_CLAP, when set, names another copy to load (an installed one, or an older
    // build to compare with).
    const ClapModule& clapModule()
    {
        // A function-local static, so the module is loaded once per process on the first call and
        // every instance shares it. The environment variable is read only on that first call, so
        // changing it later has no effect.
        static ClapModule module (std::getenv ("VRAK_TEST_CLAP") != nullptr ? std::getenv ("VRAK_TEST_CLAP") : VRAK_CLAP_PATH);
        return module;
    }

    // Creates one instance of the plug-in from the shared module.
    std::unique_ptr<ClapInstance> newInstance()
    {
        auto instance = std::make_unique<ClapInstance> (clapModule(), pluginId);
        // Hands back null instead of an instance that failed to create, so callers such as
        // processingInstance can test it with == nullptr.
        return instance->isValid() ? std::move (instance) : nullptr;
    }

    // The params extension of an instance, looked up by its CLAP id on every call.
    const clap_plugin_params& paramsOf (const ClapInstance& instance)
    {
        const auto* params = instance.extension<clap_plugin_params> (CLAP_EXT_PARAMS);
        EXPECT_NE (params, nullptr);
        return *params;
    }

    // The state extension, looked up the same way as paramsOf.
    const clap_plugin_state& stateOf (const ClapInstance& instance)
    {
        const auto* state = instance.extension<clap_plugin_state> (CLAP_EXT_STATE);
        EXPECT_NE (state, nullptr);
        return *state;
    }

    // Finds a parameter by its display name with a linear scan over the count the plug-in reports.
    // Indexes whose get_info answers false are skipped, and the first name that matches wins.
    clap_param_info infoOf (const ClapInstance& instance, const char* name)
    {
        const auto& params = paramsOf (instance);
        // count is asked again on each pass, so the loop follows whatever the plug-in answers each
        // time.
        for (uint32_t i = 0; i < params.count (instance.plugin); ++i)
        {
            clap_param_info info {};
            if (params.get_info (instance.plugin, i, &info) && std::strcmp (info.name, name) == 0)
                return info;
        }

        // With no match it records a failure and returns a value-initialised info. Its id is then
        // 0 and its cookie null, and the case carries on with those.
        ADD_FAILURE() << "no parameter " << name;
        return {};
    }

    //==============================================================================
    // Streams whose read or write the case decides.
    struct WriteStream
    {
        // Copying is deleted because stream.ctx holds this. A copy would keep pointing its
        // callbacks at the original object.
        WriteStream() = default;
        WriteStream (const WriteStream&) = delete;
        WriteStream& operator= (const WriteStream&) = delete;

        // Set by each case. Whatever it returns is what the plug-in sees as the number of bytes
        // written: 0, a negative error, or a count larger than it was given.
        std::function<int64_t (const void*, uint64_t)> write;
        // Counts every call, failing ones included. Cases use it to check that save gives up after
        // the first 0 or -1 instead of retrying.
        int calls = 0;
        // A captureless lambda converts to the C function pointer CLAP expects. ctx, set to this,
        // leads the callback back to its WriteStream.
        clap_ostream stream { this, [] (const clap_ostream* s, const void* data, uint64_t size) -> int64_t {
                                 auto& self = *static_cast<WriteStream*> (s->ctx);
                                 ++self.calls;
                                 return self.write (data, size);
                             } };
    };

    struct ReadStream
    {
        // Copying is deleted for the same reason as in WriteStream: ctx points at this object.
        ReadStream() = default;
        ReadStream (const ReadStream&) = delete;
        ReadStream& operator= (const ReadStream&) = delete;

        // Set by each case. It may return a byte count, 0 for the end, or -1 for an error.
        std::function<int64_t (void*, uint64_t)> read;
        // Adds up only positive counts, so 0 and -1 leave it unchanged. The endless reader uses it
        // as its read position, and the failing reader uses it to tell its first call from the
        // later ones.
        uint64_t bytesGiven = 0;
        clap_istream stream { this, [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
                                 auto& self = *static_cast<ReadStream*> (s->ctx);
                                 const auto count = self.read (buffer, size);
                                 // A lying count is added as it stands. After the lying reader's
                                 // first answer of size + 64, bytesGiven is no longer 0, so every
                                 // later call from it returns 0.
                                 if (count > 0)
                                     self.bytesGiven += (uint64_t) count;
                                 return count;
                             } };
    };

    // Hands out the bytes, then 0 (the end).
    std::function<int64_t (void*, uint64_t)> readerOf (const std::vector<uint8_t>& bytes)
    {
        // The cursor sits in a shared_ptr, so every copy of the returned std::function moves the
        // same position. The vector is captured by reference and must outlive the reader.
        auto position = std::make_shared<size_t> (0);
        return [&bytes, position] (void* buffer, uint64_t size) -> int64_t {
            // Takes as many bytes as are asked for or as remain, whichever is fewer. For example,
            // 10 bytes read 8 at a time give 8, then 2, then 0. The position never passes size(),
            // so the subtraction cannot wrap.
            const auto count = std::min<uint64_t> (size, bytes.size() - *position);
            std::memcpy (buffer, bytes.data() + *position, (size_t) count);
            *position += (size_t) count;
            return (int64_t) count;
        };
    }

    //==============================================================================
    // Parameter events as a host lists them.
    struct EventList
    {
        // Copying is deleted because list.ctx holds this.
        EventList() = default;
        EventList (const EventList&) = delete;
        EventList& operator= (const EventList&) = delete;

        // get hands out pointers into this vector. Adding an event can move the storage, so every
        // add must come before the list is given to the plug-in.
        std::vector<clap_event_param_value> events;
        // The size callback reports the vector's length. The get callback returns the header of
        // event i.
        clap_input_events list { this,
                                 [] (const clap_input_events* l) { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); },
                                 [] (const clap_input_events* l, uint32_t i) -> const clap_event_header* {
                                     auto& self = *static_cast<EventList*> (l->ctx);
                                     // An index past the end gets null instead of a read past the
                                     // vector.
                                     return i < self.events.size() ? &self.events[i].header : nullptr;
                                 } };

        // Returns *this so that calls chain, as in otherState. time is the sample offset of the
        // event within the block.
        EventList& add (clap_id id, double value, void* cookie = nullptr, uint32_t time = 0)
        {
            clap_event_param_value event {};
            // The header size is that of the whole param-value event, so the plug-in may read the
            // fields that follow the header. The flags are 0.
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = id;
            event.cookie = cookie;
            // note_id, port, channel and key are all -1, which CLAP reads as an event for the
            // parameter as a whole rather than for one note or voice.
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = value;
            events.push_back (event);
            return *this;
        }
    };

    // What the plug-in reports to the host.
    struct CapturedEvents
    {
        // Copying is deleted because list.ctx holds this.
        CapturedEvents() = default;
        CapturedEvents (const CapturedEvents&) = delete;
        CapturedEvents& operator= (const CapturedEvents&) = delete;

        // One entry per event the plug-in pushes. id and value stay CLAP_INVALID_ID and 0.0 unless
        // the event is a core param-value event.
        struct Report
        {
            uint16_t type;
            clap_id id;
            double value;
        };
        std::vector<Report> reports;
        clap_output_events list { this, [] (const clap_output_events* l, const clap_event_header* e) {
                                     auto& self = *static_cast<CapturedEvents*> (l->ctx);
                                     // Every event is recorded whatever its type, so reports holds
                                     // everything pushed, while valueReports counts only the value
                                     // changes.
                                     Report report { e->type, CLAP_INVALID_ID, 0.0 };
                                     if (e->space_id == CLAP_CORE_EVENT_SPACE_ID && e->type == CLAP_EVENT_PARAM_VALUE)
                                     {
                                         // The cast is made only after the space and type checks,
                                         // so it reads param-value fields from param-value events
                                         // alone.
                                         report.id = reinterpret_cast<const clap_event_param_value*> (e)->param_id;
                                         report.value = reinterpret_cast<const clap_event_param_value*> (e)->value;
                                     }
                                     self.reports.push_back (report);
                                     // True tells the plug-in that each push was accepted.
                                     return true;
                                 } };

        // The number of CLAP_EVENT_PARAM_VALUE reports. Other event types, such as gestures, do
        // not count.
        size_t valueReports() const
        {
            size_t count = 0;
            for (const auto& r : reports)
                count += r.type == CLAP_EVENT_PARAM_VALUE ? 1 : 0;
            return count;
        }
    };

    // A shared list with no events. Its callbacks only read, so one const object serves every
    // Block and flush.
    const EventList noEvents;
    // Accepts and drops every event. ctx is null because the callback never looks at it.
    const clap_output_events discardingOutput { nullptr, [] (const clap_output_events*, const clap_event_header*) { return true; } };

    //==============================================================================
    // One stereo block with its own buffers, and the clap_process that points at them.
    struct Block
    {
        // Both outputs start at 9.0f rather than 0, so any output the plug-in leaves unwritten
        // shows up as energy. The case that expects silence after an error therefore needs the
        // plug-in to write zeros over them.
        explicit Block (uint32_t frames) : left (frames),
                                           right (frames),
                                           outLeft (frames, 9.0f),
                                           outRight (frames, 9.0f)
        {
            for (size_t i = 0; i < frames; ++i)
                left[i] = right[i] = 0.4f * std::sin (0.03f * (float) i) + 0.2f * std::sin (0.31f * (float) i);

            // The audio buffers point at the in and out pointer arrays, so a case can null one
            // channel through in or out, or the whole buffer through data32.
            input.data32 = in;
            input.channel_count = 2;
            output.data32 = out;
            output.channel_count = 2;

            process.frames_count = frames;
            // -1 is CLAP's value for a steady time that is not known.
            process.steady_time = -1;
            process.audio_inputs = &input;
            process.audio_outputs = &output;
            process.audio_inputs_count = 1;
            process.audio_outputs_count = 1;
            // By default the block carries no events and drops whatever the plug-in sends back.
            // Cases swap in their own lists.
            process.in_events = &noEvents.list;
            process.out_events = &discardingOutput;
        }

        // False as soon as either output channel holds a NaN or an infinity.
        bool outputIsFinite() const
        {
            for (const auto* channel : { &outLeft, &outRight })
                for (const auto sample : *channel)
                    if (! std::isfinite (sample))
                        return false;
            return true;
        }

        // The sum of squares over both output channels. With the 9.0f fill, untouched outputs give
        // a large positive value and written silence gives exactly 0.
        double outputEnergy() const
        {
            double energy = 0.0;
            for (const auto* channel : { &outLeft, &outRight })
                for (const auto sample : *channel)
                    energy += (double) sample * sample;
            return energy;
        }

        // These vectors are declared before in and out, so they are built first and in and out
        // take valid data() pointers. They are never resized afterwards, so those pointers hold
        // for the Block's whole life.
        std::vector<float> left, right, outLeft, outRight;
        float* in[2] { left.data(), right.data() };
        float* out[2] { outLeft.data(), outRight.data() };
        clap_audio_buffer input {}, output {};
        // Value-initialised, so every clap_process field the constructor does not set, such as the
        // transport, starts as zero or null.
        clap_process process {};
    };

    // An instance activated at 48 kHz and processing.
    std::unique_ptr<ClapInstance> processingInstance (uint32_t maxFrames = 512)
    {
        auto instance = newInstance();
        EXPECT_NE (instance, nullptr);
        if (instance == nullptr)
            return nullptr;
        // activate comes before startProcessing, the order CLAP requires.
        EXPECT_TRUE (instance->activate (48000.0, maxFrames));
        EXPECT_TRUE (instance->startProcessing());
        return instance;
    }

    // A state block with other values than the defaults, from another instance.
    std::vector<uint8_t> otherState()
    {
        // A separate source instance, so building this block never touches the instance under
        // test.
        auto source = newInstance();
        EventList events;
        // Drive 30, Mix 75 and Weight 10. Cases later check Drive == 30 to see that this block was
        // loaded.
        events.add (infoOf (*source, "Drive").id, 30.0).add (infoOf (*source, "Mix").id, 75.0).add (infoOf (*source, "Weight").id, 10.0);
        // flush applies the values on an instance that is not processing. saveState then captures
        // them.
        paramsOf (*source).flush (source->plugin, &events.list, &discardingOutput);
        return source->saveState();
    }

    // The current value of a parameter, found by its display name.
    double valueOf (const ClapInstance& instance, const char* name)
    {
        return instance.paramValue (infoOf (instance, name).id);
    }

    //==============================================================================
    struct HostileCase
    {
        // Both the row label that is printed and the key the child process looks the case up by. A
        // name must be unique across all tables, because the runner takes the first match.
        const char* name;
        std::function<void()> run;
    };

    using CaseTable = std::vector<HostileCase>;

    // Static, so each process builds the table once. The parent and every child build their own
    // copies.
    const CaseTable& stateCases()
    {
        static const CaseTable cases {
            { "save: the stream writes 0 bytes (a full disk)", [] {
                 auto instance = newInstance();
                 WriteStream full;
                 full.write = [] (const void*, uint64_t) -> int64_t { return 0; };
                 // A write of 0 bytes must make save fail.
                 EXPECT_FALSE (stateOf (*instance).save (instance->plugin, &full.stream));
                 // Exactly one call shows that save stops at the first 0 instead of looping on a
                 // stream that takes nothing.
                 EXPECT_EQ (full.calls, 1);
             } },
            { "save: the stream answers -1 (a write error)", [] {
                 auto instance = newInstance();
                 WriteStream failing;
                 failing.write = [] (const void*, uint64_t) -> int64_t { return -1; };
                 EXPECT_FALSE (stateOf (*instance).save (instance->plugin, &failing.stream));
                 // An error answer must also end save after one call.
                 EXPECT_EQ (failing.calls, 1);
             } },
            { "save: the stream claims more bytes than it was given", [] {
                 auto instance = newInstance();
                 WriteStream lying;
                 // Claims one byte more than it was offered, a count no honest stream can return,
                 // and save must refuse it.
                 lying.write = [] (const void*, uint64_t size) -> int64_t { return (int64_t) size + 1; };
                 EXPECT_FALSE (stateOf (*instance).save (instance->plugin, &lying.stream));
             } },
            { "save: the stream takes one byte at a time", [] {
                 auto instance = newInstance();
                 std::vector<uint8_t> bytes;
                 WriteStream slow;
                 // Takes a single byte per call and ignores the size asked for, so save has to
                 // loop over partial writes until everything is out.
                 slow.write = [&] (const void* data, uint64_t) -> int64_t {
                     bytes.push_back (*static_cast<const uint8_t*> (data));
                     return 1;
                 };
                 EXPECT_TRUE (stateOf (*instance).save (instance->plugin, &slow.stream));
                 // The bytes gathered one at a time must equal the block that saveState returns
                 // for the same instance.
                 EXPECT_EQ (bytes, instance->saveState());
             } },
            { "save: no stream, or a stream without a write function", [] {
                 auto instance = newInstance();
                 // Both ctx and write are null.
                 const clap_ostream noWrite { nullptr, nullptr };
                 EXPECT_FALSE (stateOf (*instance).save (instance->plugin, nullptr));
                 EXPECT_FALSE (stateOf (*instance).save (instance->plugin, &noWrite));
             } },
            { "load: a stream that never ends", [] {
                 auto instance = newInstance();
                 // The state before the load, so the case can check that a failed load changes
                 // nothing.
                 const auto before = instance->saveState();
                 const auto valid = otherState();
                 ReadStream endless;
                 // Never returns 0. It fills every request, starting from the offset bytesGiven
                 // has reached: bytes of the valid block while that offset is below its size, then
                 // spaces.
                 endless.read = [&] (void* buffer, uint64_t size) -> int64_t {
                     // A valid block first, then spaces for ever.
                     auto* bytes = static_cast<uint8_t*> (buffer);
                     for (uint64_t i = 0; i < size; ++i)
                         bytes[i] = endless.bytesGiven + i < valid.size() ? valid[(size_t) (endless.bytesGiven + i)] : (uint8_t) ' ';
                     return (int64_t) size;
                 };
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, &endless.stream));
                 // 2u << 20 is 2 MiB, twice the 1 MiB limit the next two cases pin down. Load must
                 // stop reading within that bound.
                 EXPECT_LE (endless.bytesGiven, 2u << 20) << "reads stop soon after the size limit";
                 // A rejected load must leave the state exactly as saveState gave it before.
                 EXPECT_EQ (instance->saveState(), before);
             } },
            { "load: a valid block padded past the size limit (1 MiB + 1)", [] {
                 auto instance = newInstance();
                 const auto before = instance->saveState();
                 auto padded = otherState();
                 // (1u << 20) + 1 is 1,048,577 bytes: a valid block padded with spaces to one byte
                 // past 1 MiB.
                 padded.resize ((1u << 20) + 1, ' ');
                 ReadStream reader;
                 reader.read = readerOf (padded);
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, &reader.stream));
                 EXPECT_EQ (instance->saveState(), before);
             } },
            { "load: a valid block padded to the size limit (1 MiB) is taken", [] {
                 auto instance = newInstance();
                 auto padded = otherState();
                 // Exactly 1,048,576 bytes. The expectations accept trailing spaces after a valid
                 // block up to this size.
                 padded.resize (1u << 20, ' ');
                 ReadStream reader;
                 reader.read = readerOf (padded);
                 EXPECT_TRUE (stateOf (*instance).load (instance->plugin, &reader.stream));
                 // 30 can only come from otherState, so this shows the padded block really loaded.
                 EXPECT_EQ (valueOf (*instance, "Drive"), 30.0);
             } },
            { "load: the stream claims more bytes than were asked for", [] {
                 auto instance = newInstance();
                 const auto before = instance->saveState();
                 const auto valid = otherState();
                 ReadStream lying;
                 lying.read = [&] (void* buffer, uint64_t size) -> int64_t {
                     // Copies at most the valid block, and only from its start.
                     const auto count = std::min<uint64_t> (size, valid.size());
                     std::memcpy (buffer, valid.data(), (size_t) count);
                     // The first answer claims 64 bytes more than were asked for. Through
                     // bytesGiven, every later call answers 0.
                     return lying.bytesGiven == 0 ? (int64_t) size + 64 : 0;
                 };
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, &lying.stream));
                 EXPECT_EQ (instance->saveState(), before);
             } },
            { "load: the stream fails after the first bytes", [] {
                 auto instance = newInstance();
                 const auto before = instance->saveState();
                 const auto valid = otherState();
                 ReadStream failing;
                 failing.read = [&] (void* buffer, uint64_t size) -> int64_t {
                     // Every call after the first one that gave bytes answers -1.
                     if (failing.bytesGiven > 0)
                         return -1;
                     // The first call gives at most 16 bytes, so the stream fails partway through
                     // the block.
                     const auto count = std::min<uint64_t> ({ size, valid.size(), (uint64_t) 16 });
                     std::memcpy (buffer, valid.data(), (size_t) count);
                     return (int64_t) count;
                 };
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, &failing.stream));
                 EXPECT_EQ (instance->saveState(), before);
             } },
            { "load: no stream, or a stream without a read function", [] {
                 auto instance = newInstance();
                 // Both ctx and read are null.
                 const clap_istream noRead { nullptr, nullptr };
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, nullptr));
                 EXPECT_FALSE (stateOf (*instance).load (instance->plugin, &noRead));
             } },
        };
        return cases;
    }

    //==============================================================================
    // Renders a few blocks after one event at the start of the first.
    std::vector<float> renderAfterEvent (const char* name, double value)
    {
        auto instance = processingInstance();
        EventList events;
        events.add (infoOf (*instance, name).id, value);
        std::vector<float> rendered;

        for (int b = 0; b < 8; ++b)
        {
            // A new Block for each pass, so every block gets the same input and its own
            // 9.0f-filled output.
            Block block (512);
            block.process.in_events = b == 0 ? &events.list : &noEvents.list;
            EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
            rendered.insert (rendered.end(), block.outLeft.begin(), block.outLeft.end());
            rendered.insert (rendered.end(), block.outRight.begin(), block.outRight.end());
        }

        return rendered;
    }

    std::string textOf (const ClapInstance& instance, clap_id id, double value)
    {
        // 64 zeroed bytes, so the returned text is always terminated within the array.
        char text[64] {};
        EXPECT_TRUE (paramsOf (instance).value_to_text (instance.plugin, id, value, text, sizeof (text)));
        return text;
    }

    const CaseTable& parameterCases()
    {
        static const CaseTable cases {
            { "Sub Clean between steps: the step below, as CLAP casts (events, flush, get_value, value_to_text)", [] {
                 // Pairs of the value sent and the step expected. Fractions go down (1.999 gives
                 // 1), below 0 gives 0, and above 2 gives 2 (7.0 gives 2).
                 const std::pair<double, double> sentAndStep[] { { 0.0, 0.0 }, { 0.6, 0.0 }, { 0.99, 0.0 }, { 1.0, 1.0 }, { 1.7, 1.0 }, { 1.999, 1.0 }, { 2.0, 2.0 }, { -0.5, 0.0 }, { 2.5, 2.0 }, { 7.0, 2.0 } };

                 for (const auto& [sent, step] : sentAndStep)
                 {
                     SCOPED_TRACE ("Sub Clean " + std::to_string (sent));
                     // A new processing instance for each pair, so no value is left over from the
                     // pair before.
                     auto instance = processingInstance();
                     const auto id = infoOf (*instance, "Sub Clean").id;

                     // Away from the step first, so that the event has to move it.
                     auto idle = newInstance();
                     EventList away;
                     // Starts at 0 when the step is 1, and at 1 otherwise. The expected step then
                     // always differs from the starting value, so ignoring the event cannot pass.
                     away.add (id, step == 1.0 ? 0.0 : 1.0);
                     paramsOf (*idle).flush (idle->plugin, &away.list, &discardingOutput);
                     EventList events;
                     events.add (id, sent);
                     paramsOf (*idle).flush (idle->plugin, &events.list, &discardingOutput);
                     // Checked on the idle instance, which received the event only through flush.
                     EXPECT_EQ (idle->paramValue (id), step) << "through flush";

                     Block block (64);
                     // The same event list is given to process on the other instance.
                     block.process.in_events = &events.list;
                     ASSERT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                     EXPECT_EQ (instance->paramValue (id), step) << "through process";
                     // The text for a value between steps must read exactly as the text for its
                     // step, so 1.7 must print as 1 does.
                     EXPECT_EQ (textOf (*instance, id, sent), textOf (*instance, id, step));
                 }

                 // And the sound: 1.7 plays exactly what 1 plays, 0.6 what 0 plays.
                 EXPECT_EQ (renderAfterEvent ("Sub Clean", 1.7), renderAfterEvent ("Sub Clean", 1.0));
                 // Renders are compared sample for sample, so the stepped values must give exactly
                 // the same output, not just output close to it.
                 EXPECT_EQ (renderAfterEvent ("Sub Clean", 0.6), renderAfterEvent ("Sub Clean", 0.0));
                 // Shows that the comparisons above are not equal merely because the parameter has
                 // no effect.
                 EXPECT_NE (renderAfterEvent ("Sub Clean", 0.0), renderAfterEvent ("Sub Clean", 1.0)) << "the steps sound different";
             } },
            { "value_to_text: the text and its NUL within the capacity, or false", [] {
                 auto instance = newInstance();
                 const auto mix = infoOf (*instance, "Mix").id;

                 // Capacities around 6, the size "50.00" takes with its NUL. 5 must be refused and
                 // 6 accepted. 0 must write nothing at all.
                 for (const uint32_t capacity : { 0u, 1u, 2u, 5u, 6u, 7u })
                 {
                     SCOPED_TRACE ("capacity " + std::to_string (capacity));
                     char text[16];
                     // Filling with 'X' shows any byte the plug-in writes, including a NUL past
                     // the capacity.
                     std::memset (text, 'X', sizeof (text));
                     const bool answered = paramsOf (*instance).value_to_text (instance->plugin, mix, 50.0, text, capacity);
                     EXPECT_EQ (answered, capacity >= 6) << "\"50.00\" needs 6 bytes";
                     if (answered)
                     {
                         EXPECT_STREQ (text, "50.00");
                     }
                     // Every byte from the capacity onwards must still be 'X', even when the call
                     // answered false.
                     for (size_t i = capacity; i < sizeof (text); ++i)
                         EXPECT_EQ (text[i], 'X') << "byte " << i << " is past the capacity";
                 }

                 EXPECT_FALSE (paramsOf (*instance).value_to_text (instance->plugin, mix, 50.0, nullptr, 64));
             } },
            { "text_to_value: false for text that is not a value; values still parse", [] {
                 auto instance = newInstance();
                 const auto mix = infoOf (*instance, "Mix").id;
                 const auto subClean = infoOf (*instance, "Sub Clean").id;
                 // 10,000 letters, to test a long string as well as short ones.
                 const std::string letters (10000, 'a');

                 // None of these may parse: an empty string, a lone sign or point, words such as
                 // nan and inf, and text that starts with a unit.
                 for (const auto* text : { "", " ", "abc", "-", "+", ".", "-.", "e5", "nan", "NaN", "inf", "-inf", "infinity", "dB 12", letters.c_str() })
                 {
                     // Only the first 20 characters go into the trace, so the 10,000-letter case
                     // stays readable.
                     SCOPED_TRACE (std::string ("\"") + std::string (text).substr (0, 20) + "\"");
                     // -7.0 is a value no case expects. It makes an unwritten output visible when
                     // a parse that should pass compares it with the expected value.
                     double value = -7.0;
                     EXPECT_FALSE (paramsOf (*instance).text_to_value (instance->plugin, mix, text, &value));
                 }

                 // Leading spaces, a plus sign, a missing digit on either side of the point and a
                 // trailing " %" all parse. Out-of-range numbers clamp to 0..100 for Mix: -3 gives
                 // 0 and 1e9 gives 100.
                 const std::pair<const char*, double> values[] { { "12.5", 12.5 }, { "12.5 %", 12.5 }, { " 7", 7.0 }, { "+3", 3.0 }, { ".5", 0.5 }, { "5.", 5.0 }, { "-3", 0.0 }, { "1e9", 100.0 }, { "100", 100.0 }, { "0", 0.0 } };
                 for (const auto& [text, expected] : values)
                 {
                     SCOPED_TRACE (text);
                     double value = -7.0;
                     EXPECT_TRUE (paramsOf (*instance).text_to_value (instance->plugin, mix, text, &value));
                     EXPECT_NEAR (value, expected, 1.0e-4);
                 }

                 // Stepped: the text's number cast like a value.
                 for (const auto& [text, expected] : std::vector<std::pair<const char*, double>> { { "1.7", 1.0 }, { "0.6", 0.0 }, { "2", 2.0 }, { "9", 2.0 } })
                 {
                     SCOPED_TRACE (text);
                     double value = -7.0;
                     EXPECT_TRUE (paramsOf (*instance).text_to_value (instance->plugin, subClean, text, &value));
                     EXPECT_EQ (value, expected);
                 }
             } },
            { "get_info, get_value, value_to_text and text_to_value with null pointers", [] {
                 auto instance = newInstance();
                 const auto& params = paramsOf (*instance);
                 const auto drive = infoOf (*instance, "Drive").id;
                 double value = 0.0;
                 char text[32] {};
                 // Index 0 is a real parameter and 99 lies past the six reported, but with a null
                 // info both must answer false.
                 EXPECT_FALSE (params.get_info (instance->plugin, 0, nullptr));
                 EXPECT_FALSE (params.get_info (instance->plugin, 99, nullptr));
                 EXPECT_FALSE (params.get_value (instance->plugin, drive, nullptr));
                 EXPECT_FALSE (params.value_to_text (instance->plugin, drive, 1.0, nullptr, 32));
                 EXPECT_FALSE (params.text_to_value (instance->plugin, drive, nullptr, &value));
                 EXPECT_FALSE (params.text_to_value (instance->plugin, drive, "1", nullptr));
                 // The same call with a buffer succeeds, so the false answers above come from the
                 // null pointers and not from the id.
                 EXPECT_TRUE (params.value_to_text (instance->plugin, drive, 1.0, text, sizeof (text)));
             } },
        };
        return cases;
    }

    //==============================================================================
    const CaseTable& eventCases()
    {
        static const CaseTable cases {
            { "an event with Mix's id and Drive's cookie changes Mix, not Drive", [] {
                 // Runs once through process and once through flush. Both instances are made on
                 // each pass, and target picks one of them.
                 for (const bool inProcess : { true, false })
                 {
                     SCOPED_TRACE (inProcess ? "process" : "flush");
                     auto instance = processingInstance();
                     auto idle = newInstance();
                     auto& target = inProcess ? *instance : *idle;
                     EventList events;
                     // The id is Mix's and the cookie Drive's. The expectations require the id to
                     // decide which parameter moves.
                     events.add (infoOf (target, "Mix").id, 20.0, infoOf (target, "Drive").cookie);

                     if (inProcess)
                     {
                         Block block (64);
                         block.process.in_events = &events.list;
                         ASSERT_EQ (target.plugin->process (target.plugin, &block.process), CLAP_PROCESS_CONTINUE);
                     }
                     else
                     {
                         paramsOf (target).flush (target.plugin, &events.list, &discardingOutput);
                     }

                     // Drive must stay at 0.0, the value a new instance reports, and Mix must take
                     // the 20 that was sent.
                     EXPECT_EQ (valueOf (target, "Drive"), 0.0);
                     EXPECT_EQ (valueOf (target, "Mix"), 20.0);
                 }
             } },
            { "an event whose cookie is no parameter's", [] {
                 auto instance = processingInstance();
                 // The cookie points at 4096 zero bytes that belong to no parameter, and the
                 // vector lives until the case ends.
                 std::vector<uint8_t> notAParameter (4096, 0);
                 EventList events;
                 events.add (infoOf (*instance, "Drive").id, 12.0, notAParameter.data());
                 Block block (64);
                 block.process.in_events = &events.list;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 // With a cookie that matches nothing, the id alone must still set Drive to 12.
                 EXPECT_EQ (valueOf (*instance, "Drive"), 12.0);
             } },
            { "an event list that answers null for one of its events", [] {
                 auto instance = processingInstance();
                 EventList events;
                 // The event sits at sample 10 of a 64-frame block.
                 events.add (infoOf (*instance, "Drive").id, 12.0, nullptr, 10);
                 // Reports two events. get(0) returns null and get(1) returns the real event, so
                 // the plug-in must skip the hole and still apply the event after it.
                 clap_input_events holey { &events, [] (const clap_input_events*) { return 2u; },
                                           [] (const clap_input_events* l, uint32_t i) -> const clap_event_header* {
                                               return i == 0 ? nullptr : &static_cast<EventList*> (l->ctx)->events[0].header;
                                           } };
                 Block block (64);
                 block.process.in_events = &holey;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_EQ (valueOf (*instance, "Drive"), 12.0);

                 auto idle = newInstance();
                 // The same list, now through flush on an instance that is not processing.
                 paramsOf (*idle).flush (idle->plugin, &holey, &discardingOutput);
                 EXPECT_EQ (valueOf (*idle, "Drive"), 12.0);
             } },
            { "a MIDI sysex event without a buffer, and note events (VRAK takes no notes)", [] {
                 auto instance = processingInstance();
                 // A sysex event that claims 1000 bytes but has a null buffer.
                 clap_event_midi_sysex sysex {};
                 sysex.header = { sizeof (sysex), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0 };
                 sysex.buffer = nullptr;
                 sysex.size = 1000;
                 clap_event_note note {};
                 note.header = { sizeof (note), 1, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
                 // Channel 99 and key 999, both far outside MIDI's ranges of 16 channels and 128
                 // keys.
                 note.channel = 99;
                 note.key = 999;
                 note.velocity = 1.0;
                 const clap_event_header* list[] { &sysex.header, &note.header };
                 // ctx is the array of two header pointers. get indexes it with no bounds check,
                 // which holds because size always reports 2.
                 clap_input_events events { list, [] (const clap_input_events*) { return 2u; },
                                            [] (const clap_input_events* l, uint32_t i) {
                                                return static_cast<const clap_event_header* const*> (l->ctx)[i];
                                            } };
                 Block block (64);
                 block.process.in_events = &events;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 // Only finite output is required; what the plug-in does with the events is not
                 // checked.
                 EXPECT_TRUE (block.outputIsFinite());
             } },
            { "flush with in == NULL, and with out == NULL after a state load", [] {
                 auto instance = newInstance();
                 const auto& params = paramsOf (*instance);
                 // A null in list on a new instance, before anything else.
                 params.flush (instance->plugin, nullptr, &discardingOutput);
                 // A state is loaded before the flushes that follow with a null out list.
                 ASSERT_TRUE (instance->loadState (otherState()));
                 EventList events;
                 events.add (infoOf (*instance, "Drive").id, 5.0);
                 // A null out list must not stop the in events from applying: Drive must become 5.
                 params.flush (instance->plugin, &events.list, nullptr);
                 EXPECT_EQ (valueOf (*instance, "Drive"), 5.0);
                 // Both lists null at once.
                 params.flush (instance->plugin, nullptr, nullptr);
             } },
        };
        return cases;
    }

    //==============================================================================
    const CaseTable& processCases()
    {
        // Each case below makes its own processing instance, so one broken call never leaves state
        // for the next.
        static const CaseTable cases {
            { "process with no clap_process", [] {
                 auto instance = processingInstance();
                 // A null process pointer must be answered with CLAP_PROCESS_ERROR.
                 EXPECT_EQ (instance->plugin->process (instance->plugin, nullptr), CLAP_PROCESS_ERROR);
             } },
            { "process with in_events == NULL: no events", [] {
                 auto instance = processingInstance();
                 Block block (64);
                 block.process.in_events = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_TRUE (block.outputIsFinite());
                 // With no event list, the block must still produce sound from the Block's input.
                 EXPECT_GT (block.outputEnergy(), 0.0);
             } },
            { "process with out_events == NULL after a state load", [] {
                 auto instance = processingInstance();
                 ASSERT_TRUE (instance->loadState (otherState()));
                 Block block (64);
                 // Outgoing events have nowhere to go right after a state load, and processing
                 // must still continue.
                 block.process.out_events = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_TRUE (block.outputIsFinite());
             } },
            { "process with data32 == NULL in the output: an error, the input untouched", [] {
                 auto instance = processingInstance();
                 Block block (64);
                 // A copy of the left input from before the call, to check that the plug-in does
                 // not write into the host's input.
                 const auto input = block.left;
                 block.output.data32 = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_ERROR);
                 EXPECT_EQ (block.left, input);
             } },
            { "process with data32 == NULL in the input: an error, the output silent", [] {
                 auto instance = processingInstance();
                 Block block (64);
                 block.input.data32 = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_ERROR);
                 // The outputs started at 9.0f, so energy 0 means the plug-in wrote silence over
                 // them while answering with an error.
                 EXPECT_EQ (block.outputEnergy(), 0.0);
             } },
            { "process with a null channel pointer", [] {
                 auto instance = processingInstance();
                 Block block (64);
                 // out is the array output.data32 points at, so this nulls the right output
                 // channel only.
                 block.out[1] = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_ERROR);
                 Block other (64);
                 // A second Block, so that only the left input channel is null here.
                 other.in[0] = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &other.process), CLAP_PROCESS_ERROR);
             } },
            { "process with no buffers behind a count of one", [] {
                 auto instance = processingInstance();
                 Block block (64);
                 // The count still says one buffer, but the pointer behind it is null.
                 block.process.audio_outputs = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_ERROR);
                 Block other (64);
                 other.process.audio_inputs = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &other.process), CLAP_PROCESS_ERROR);
             } },
            { "process with buffers that do not match the ports: an error, the host's input untouched", [] {
                 auto instance = processingInstance();

                 // Each entry breaks one thing about the stereo input and stereo output the Block
                 // sets up. audio_inputs_count 0 leaves the input pointer in place, and
                 // audio_outputs_count 2 claims a second buffer that does not exist.
                 const std::function<void (Block&)> mismatches[] {
                     [] (Block& b) { b.input.channel_count = 1; },
                     [] (Block& b) { b.output.channel_count = 1; },
                     [] (Block& b) { b.process.audio_inputs_count = 0; },
                     [] (Block& b) { b.process.audio_outputs_count = 2; },
                 };

                 for (size_t m = 0; m < std::size (mismatches); ++m)
                 {
                     SCOPED_TRACE ("mismatch " + std::to_string (m));
                     // A new 512-frame Block for each mismatch, on the same instance, so each
                     // error must leave that instance able to take the next call.
                     Block block (512);
                     mismatches[m](block);
                     // Copies of both inputs, compared afterwards to show the plug-in left the
                     // host's input untouched.
                     const auto left = block.left, right = block.right;
                     EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_ERROR);
                     EXPECT_EQ (block.left, left);
                     EXPECT_EQ (block.right, right);
                 }
             } },
            { "process after an error goes on normally", [] {
                 auto instance = processingInstance();
                 // Made to fail through a null output buffer.
                 Block broken (64);
                 broken.output.data32 = nullptr;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &broken.process), CLAP_PROCESS_ERROR);
                 // A normal block on the same instance must then play sound again.
                 Block block (512);
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_TRUE (block.outputIsFinite());
                 EXPECT_GT (block.outputEnergy(), 0.0);
             } },
        };
        return cases;
    }

    //==============================================================================
    const CaseTable& activationCases()
    {
        static const CaseTable cases {
            { "activate at rates that are not finite or outside 8 kHz to 384 kHz: false", [] {
                 auto instance = newInstance();
                 const double nan = std::numeric_limits<double>::quiet_NaN();
                 const double inf = std::numeric_limits<double>::infinity();

                 // Not-a-number, both infinities, 0, a negative rate, 1 Hz, one hertz either side
                 // of the 8 kHz to 384 kHz range, and two huge rates.
                 for (const double rate : { nan, inf, -inf, 0.0, -48000.0, 1.0, 7999.0, 384001.0, 1.0e12, std::numeric_limits<double>::max() })
                 {
                     SCOPED_TRACE ("rate " + std::to_string (rate));
                     // Calls activate directly with frame limits of 1 and 512, so the test sees
                     // the plug-in's own answer.
                     const bool activated = instance->plugin->activate (instance->plugin, rate, 1, 512);
                     EXPECT_FALSE (activated);
                     // A wrongly accepted rate is deactivated again, so the next rate is tried on
                     // an inactive instance.
                     if (activated)
                         instance->plugin->deactivate (instance->plugin);
                 }

                 // The instance is still usable.
                 ASSERT_TRUE (instance->activate (48000.0, 512));
                 // After every refusal the same instance must still activate, start and play at 48
                 // kHz.
                 ASSERT_TRUE (instance->startProcessing());
                 Block block (512);
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_GT (block.outputEnergy(), 0.0);
             } },
            { "activate at the edges of the range (8 kHz, 384 kHz): sound", [] {
                 // Both ends of the range are accepted, and each gets a fresh instance.
                 for (const double rate : { 8000.0, 384000.0 })
                 {
                     SCOPED_TRACE ("rate " + std::to_string (rate));
                     auto instance = newInstance();
                     ASSERT_TRUE (instance->activate (rate, 512));
                     ASSERT_TRUE (instance->startProcessing());
                     Block block (512);
                     EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                     EXPECT_TRUE (block.outputIsFinite());
                     EXPECT_GT (block.outputEnergy(), 0.0);
                 }
             } },
            { "activate with the largest maximum frame count CLAP allows", [] {
                 auto instance = newInstance();
                 // INT32_MAX, 2,147,483,647 frames, is the largest maximum frame count CLAP
                 // allows.
                 ASSERT_TRUE (instance->activate (48000.0, (uint32_t) std::numeric_limits<int32_t>::max()));
                 ASSERT_TRUE (instance->startProcessing());
                 // A 4096-frame block, well within that maximum, must still play.
                 Block block (4096);
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_TRUE (block.outputIsFinite());
                 EXPECT_GT (block.outputEnergy(), 0.0);
             } },
        };
        return cases;
    }

    //==============================================================================
    const CaseTable& entryCases()
    {
        static const CaseTable cases {
            { "get_extension, get_factory and create_plugin with null pointers; a descriptor past the count", [] {
                 const auto& module = clapModule();
                 ASSERT_TRUE (module.isLoaded()) << module.error();
                 // get_factory with a null factory id must return null.
                 EXPECT_EQ (module.entry->get_factory (nullptr), nullptr);
                 // Index 1 is past the count of descriptors, so the factory holds at most one.
                 EXPECT_EQ (module.factory->get_plugin_descriptor (module.factory, 1), nullptr);
                 // A null host must make create_plugin fail.
                 EXPECT_EQ (module.factory->create_plugin (module.factory, nullptr, pluginId), nullptr);

                 auto instance = newInstance();
                 ASSERT_NE (instance, nullptr);
                 EXPECT_EQ (instance->plugin->get_extension (instance->plugin, nullptr), nullptr);
                 // A host with only its CLAP version set and every callback null. The plug-in id
                 // passed with it is null, and that must make creation fail.
                 clap_host host {};
                 host.clap_version = CLAP_VERSION;
                 EXPECT_EQ (module.factory->create_plugin (module.factory, &host, nullptr), nullptr);
             } },
            { "init twice, and audio ports asked with no info to fill", [] {
                 auto instance = newInstance();
                 // init again on an instance that is already set up. Six parameters afterwards
                 // show they were not registered a second time.
                 EXPECT_TRUE (instance->plugin->init (instance->plugin));
                 EXPECT_EQ (paramsOf (*instance).count (instance->plugin), 6u) << "the parameters once";

                 const auto* ports = instance->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
                 ASSERT_NE (ports, nullptr);
                 // Index 0 on the input side, but with no info to fill, must answer false.
                 EXPECT_FALSE (ports->get (instance->plugin, 0, true, nullptr));
                 // Index 5 is past the ports, and the info pointer is null as well.
                 EXPECT_FALSE (ports->get (instance->plugin, 5, false, nullptr));
                 clap_audio_port_info info {};
                 // A real call: output port 0 must be stereo.
                 EXPECT_TRUE (ports->get (instance->plugin, 0, false, &info));
                 EXPECT_EQ (info.channel_count, 2u);
             } },
        };
        return cases;
    }

    //==============================================================================
    const CaseTable& restoreCases()
    {
        static const CaseTable cases {
            { "a restored state reports no parameter change to the host (flush, then process)", [] {
                 // otherState differs from the defaults, so a plug-in that reported loaded values
                 // as changes would push value events here.
                 const auto state = otherState();

                 auto idle = newInstance();
                 ASSERT_TRUE (idle->loadState (state));
                 CapturedEvents afterLoad;
                 // An empty in list, with every event pushed during the flush captured in
                 // afterLoad.
                 paramsOf (*idle).flush (idle->plugin, &noEvents.list, &afterLoad.list);
                 EXPECT_EQ (afterLoad.valueReports(), 0u);

                 auto instance = processingInstance();
                 ASSERT_TRUE (instance->loadState (state));
                 CapturedEvents firstBlock;
                 Block block (64);
                 // Captures what the first block after the load pushes.
                 block.process.out_events = &firstBlock.list;
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 EXPECT_EQ (firstBlock.valueReports(), 0u);
                 // The loaded Drive of 30 holds even though no change was reported.
                 EXPECT_EQ (valueOf (*instance, "Drive"), 30.0);
             } },
        };
        return cases;
    }

    //==============================================================================
    // The main thread loads, saves and flushes while another thread processes, as hosts do
    // (flush from the main thread during processing breaks CLAP's rules; some hosts do it).
    const CaseTable& threadCases()
    {
        static const CaseTable cases {
            { "process on the audio thread while the main thread loads, saves and flushes", [] {
                 // Activated on the main thread but not started. The audio thread calls
                 // startProcessing itself.
                 auto instance = newInstance();
                 ASSERT_TRUE (instance->activate (48000.0, 256));
                 const auto drive = infoOf (*instance, "Drive").id;
                 const auto stereo = infoOf (*instance, "Stereo").id;
                 // The two states the main thread alternates between: otherState and this
                 // instance's own block, saved before anything changed it.
                 const std::vector<uint8_t> states[] { otherState(), instance->saveState() };

                 // Shared by both threads: stop ends the audio loop, blocks counts processed
                 // blocks, and finite and continued go false on the first bad block and stay
                 // false.
                 std::atomic<bool> stop { false };
                 std::atomic<int> blocks { 0 };
                 std::atomic<bool> finite { true }, continued { true };

                 std::thread audio ([&] {
                     if (! instance->startProcessing())
                         continued = false;

                     for (int b = 0; ! stop.load(); ++b)
                     {
                         EventList automation;
                         // A new Stereo value each block, from 0 to 49, at sample offset b % 256,
                         // which always lies inside the 256-frame block.
                         automation.add (stereo, (double) (b % 50), nullptr, (uint32_t) (b % 256));
                         Block block (256);
                         block.process.in_events = &automation.list;
                         // Any answer other than CLAP_PROCESS_CONTINUE marks the run as failed,
                         // but processing goes on.
                         if (instance->plugin->process (instance->plugin, &block.process) != CLAP_PROCESS_CONTINUE)
                             continued = false;
                         if (! block.outputIsFinite())
                             finite = false;
                         ++blocks;
                     }

                     // stopProcessing runs on the same thread that started processing.
                     instance->stopProcessing();
                 });

                 // Waits for the first processed block, so the loads, saves and flushes overlap
                 // processing from the start.
                 while (blocks.load() == 0)
                     std::this_thread::yield();

                 double lastDrive = 0.0;
                 // At least 200 rounds, and more until 400 blocks have been processed. Both
                 // conditions must hold before the loop ends.
                 for (int round = 0; round < 200 || blocks.load() < 400; ++round)
                 {
                     // Alternates the two states: even rounds load otherState, odd rounds the
                     // instance's own first block.
                     EXPECT_TRUE (instance->loadState (states[round % 2])) << "round " << round;
                     EXPECT_FALSE (instance->saveState().empty()) << "round " << round;
                     // Drive values run from 0 to 39. The last one flushed is kept for the check
                     // after the join.
                     lastDrive = (double) (round % 40);
                     EventList values;
                     values.add (drive, lastDrive);
                     paramsOf (*instance).flush (instance->plugin, &values.list, &discardingOutput);
                 }

                 // stop is set first, then the thread is joined, so the audio loop ends after the
                 // block it is working on.
                 stop = true;
                 audio.join();
                 EXPECT_TRUE (finite.load());
                 EXPECT_TRUE (continued.load());

                 // The last flushed value holds once the next block has run.
                 ASSERT_TRUE (instance->startProcessing());
                 Block block (256);
                 EXPECT_EQ (instance->plugin->process (instance->plugin, &block.process), CLAP_PROCESS_CONTINUE);
                 // After one more block, Drive must hold the last value flushed during the race.
                 EXPECT_EQ (instance->paramValue (drive), lastDrive);

                 // What was saved last loads into a fresh instance.
                 const auto saved = instance->saveState();
                 auto fresh = newInstance();
                 EXPECT_TRUE (fresh->loadState (saved));
                 EXPECT_EQ (fresh->saveState(), saved);
             } },
        };
        return cases;
    }

    //==============================================================================
    const std::vector<const CaseTable*>& allTables()
    {
        // The runner searches the tables in this order.
        static const std::vector<const CaseTable*> tables { &stateCases(), &parameterCases(), &eventCases(), &processCases(),
                                                            &activationCases(), &entryCases(), &restoreCases(), &threadCases() };
        return tables;
    }

    // Runs each row of a table in its own child process, passing the runner test's name, the
    // variable and the case name. A default-constructed ChildCaseLimits gives the default limits.
    void runInChildProcesses (const CaseTable& table, ChildCaseLimits limits = {})
    {
        for (const auto& c : table)
        {
            SCOPED_TRACE (c.name);
            const auto result = runCaseInChildProcess (hostileRunnerTest, hostileCaseVariable, c.name, limits);
            // One line per row with the verdict, printed whether the row passed or not.
            std::cout << "  [" << result.verdict << "] " << c.name << std::endl;
            // Only the last 6000 characters of the child's output are attached. A 10,000-character
            // output is shown from offset 4000; a shorter one in full.
            EXPECT_TRUE (result.passed) << result.verdict << "\n--- the child's output ---\n"
                                        << result.output.substr (result.output.size() > 6000 ? result.output.size() - 6000 : 0);
        }
    }
}

// Runs the case named in VRAK_HOSTILE_CASE in this process: started only by the tests below, in
// a child process.
TEST (ClapHostileHost, DISABLED_OneCase)
{
    // Null when the variable is not set, and the ASSERT below then ends the test.
    const auto* name = childCaseName (hostileCaseVariable);
    ASSERT_NE (name, nullptr) << hostileCaseVariable << " names no case";

    for (const auto* table : allTables())
        for (const auto& c : *table)
            if (c.name == std::string (name))
                return c.run();

    // Reached only when no table holds the given name.
    FAIL() << "no case named " << name;
}

// Each of these parent-side tests runs one table. A row that fails, hangs or crashes fails only
// its own row, and the rows after it still run.
TEST (ClapHostileHost, StateStreams)
{
    runInChildProcesses (stateCases());
}

TEST (ClapHostileHost, ParameterValuesAndTexts)
{
    runInChildProcesses (parameterCases());
}

TEST (ClapHostileHost, Events)
{
    runInChildProcesses (eventCases());
}

TEST (ClapHostileHost, ProcessBuffers)
{
    runInChildProcesses (processCases());
}

TEST (ClapHostileHost, Activation)
{
    runInChildProcesses (activationCases());
}

TEST (ClapHostileHost, EntryAndFactory)
{
    runInChildProcesses (entryCases());
}

TEST (ClapHostileHost, RestoredStateIsNoChange)
{
    runInChildProcesses (restoreCases());
}

// The longest case, which loops until at least 400 blocks have been processed in the child.
TEST (ClapHostileHost, ProcessWhileTheMainThreadLoadsSavesAndFlushes)
{
    runInChildProcesses (threadCases());
}
