/*
 * Starts the built render program as a child process and collects its exit code and output, and
 * supplies helpers for scratch folders, audio files and byte-level damage to them. RunningTool
 * spawns the child with standard output going to a temporary file and standard error going either
 * to another temporary file or to a pseudo-terminal; finish() reads, reaps and fills a RunResult,
 * and runTool does both steps at once. writeDamagedFiles combines tones, writeAudio, offsetOf,
 * flipBits and truncateFile to lay out broken inputs. processHasOpen and waitWhileRunning poll the
 * child's /proc entries, so a test can act at a chosen moment before it calls finish().
 */
#include "RenderHarness.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvane::render::test
{

// Both temporary files exist only as names at this point. The child creates and truncates
// whichever of them it is given.
RunningTool::RunningTool (const juce::StringArray& arguments, const juce::File& folder, bool stderrOnTerminal)
    : outFile (juce::File::createTempFile ("tolvane-out")), errFile (juce::File::createTempFile ("tolvane-err"))
{
    std::vector<std::string> strings { TOLVANE_RENDER_PATH };

    for (const auto& argument : arguments)
        strings.push_back (argument.toStdString());

    // These pointers point into strings, which must outlive the spawn call. The list ends with the
    // null that posix_spawn expects.
    std::vector<char*> argv;

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Standard input is /dev/null, so the program can never wait on the test's own input.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int terminalSlave = -1;

    // If openpty fails, terminal stays -1 and standard error goes to errFile, even though a
    // terminal was asked for.
    if (stderrOnTerminal && ::openpty (&terminal, &terminalSlave, nullptr, nullptr, nullptr) == 0)
        posix_spawn_file_actions_adddup2 (&actions, terminalSlave, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // The child runs in the scratch folder so that relative names resolve there.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The working directory belongs to the whole test process. It is changed only around the spawn
    // and is restored whether or not the spawn succeeds.
    folder.setAsCurrentWorkingDirectory();
    // A failed spawn leaves child at -1. finish() then returns the default RunResult with exit
    // code -1, and the destructor does not wait.
    if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    previous.setAsCurrentWorkingDirectory();
    posix_spawn_file_actions_destroy (&actions);

    // The parent drops its copy of the slave side. Once the child exits, no slave descriptor is
    // left open, and reads on the master end with an error instead of blocking.
    if (terminalSlave >= 0)
        ::close (terminalSlave);
}

RunningTool::~RunningTool()
{
    // A tool that was never finished is still waited for here. This way the temporary files are
    // deleted only after the child has stopped writing them.
    if (child > 0)
        finish();

    outFile.deleteFile();
    errFile.deleteFile();

    if (terminal >= 0)
        ::close (terminal);
}

RunResult RunningTool::finish()
{
    RunResult result;

    // Called a second time, or after a failed spawn, this returns exit code -1 and empty text.
    if (child <= 0)
        return result;

    juce::MemoryOutputStream terminalText;

    // The terminal is drained before waitpid. A child that blocks writing into a full terminal
    // buffer would never exit, so waiting first could hang.
    if (terminal >= 0)
    {
        // Read until the child's side closes (EIO), so that its output never blocks it.
        char buffer[4096];

        for (;;)
        {
            // Any error other than EINTR ends the loop, and so does a count of zero. On Linux the
            // master reports EIO once the last slave descriptor has closed.
            const auto count = ::read (terminal, buffer, sizeof (buffer));

            if (count > 0)
                terminalText.write (buffer, static_cast<size_t> (count));
            else if (count < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    // Marking the child as collected keeps the destructor and a second call from waiting again.
    child = -1;

    // A child killed by a signal reports 128 plus the signal number, as shells do: SIGINT (2)
    // gives 130 and SIGTERM (15) gives 143.
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    result.out = outFile.loadFileAsString();
    // With a terminal the child never opened errFile, so the text read from the master is its
    // error output.
    result.err = terminal >= 0 ? terminalText.toString() : errFile.loadFileAsString();
    return result;
}

RunResult runTool (const juce::StringArray& arguments, const juce::File& folder, bool stderrOnTerminal)
{
    RunningTool tool (arguments, folder, stderrOnTerminal);
    return tool.finish();
}

// createTempFile only yields a fresh name in the temporary folder. The body turns it into a
// directory.
ScratchFolder::ScratchFolder() : folder (juce::File::createTempFile ("tolvane-render-test"))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

juce::StringArray ScratchFolder::fileNames() const
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        names.add (entry.getFile().getFileName());

    // Hidden files too: the tool's temporary files start with a dot.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
        names.addIfNotAlreadyThere (entry.getFile().getFileName());

    // Case-sensitive sort, so that two listings of the same folder compare equal entry by entry.
    names.sort (false);
    return names;
}

namespace
{
// The extension is compared in lower case, so in.WAV and out.FLAC work. Any other extension gives
// nullptr.
std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (extension == ".aif" || extension == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (extension == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();

    return nullptr;
}
} // namespace

void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    // Deleting first means the new file never keeps bytes of an earlier one past its end.
    file.deleteFile();
    auto format = formatFor (file);
    jassert (format != nullptr);
    // The writer takes ownership of the stream. The writer is destroyed when the function returns,
    // and only then is the file finished.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        new juce::FileOutputStream (file), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));
    jassert (writer != nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

AudioFileInfo readAudio (const juce::File& file)
{
    AudioFileInfo info;
    auto format = formatFor (file);

    // An unknown extension, a missing file and unreadable data all give the default info: no
    // channels, no samples and a sample rate of 0.
    if (format == nullptr || ! file.existsAsFile())
        return info;

    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return info;

    // The buffer takes the length that the header reports, narrowed to int.
    info.audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&info.audio, 0, info.audio.getNumSamples(), 0, true, true);
    info.sampleRate = reader->sampleRate;
    info.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    info.isFloat = reader->usesFloatingPointData;
    info.formatName = format->getFormatName();
    return info;
}

// The text is matched without its terminating null. Callers add field offsets to a chunk id's
// position; for example, "data" + 8 is the first audio byte of a WAV.
juce::int64 offsetOf (const juce::File& file, const char* text)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    const auto* begin = static_cast<const char*> (data.getData());
    const auto* end = begin + data.getSize();
    const auto* found = std::search (begin, end, text, text + std::strlen (text));
    return found == end ? -1 : found - begin;
}

// The range must lie inside the file, which only jassert checks. The whole file is rewritten.
void overwriteBytes (const juce::File& file, juce::int64 offset, std::initializer_list<juce::uint8> bytes)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    jassert (offset >= 0 && offset + static_cast<juce::int64> (bytes.size()) <= static_cast<juce::int64> (data.getSize()));
    data.copyFrom (bytes.begin(), static_cast<int> (offset), bytes.size());
    file.replaceWithData (data.getData(), data.getSize());
}

// XOR toggles the masked bits, so flipping twice restores the byte. For example, 0x10 on the high
// byte of a little-endian 16 adds 4096, which gives 4112.
void flipBits (const juce::File& file, juce::int64 offset, juce::uint8 mask)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    jassert (offset >= 0 && offset < static_cast<juce::int64> (data.getSize()));
    static_cast<juce::uint8*> (data.getData())[offset] ^= mask;
    file.replaceWithData (data.getData(), data.getSize());
}

void truncateFile (const juce::File& file, juce::int64 size)
{
    // ::truncate cuts the file to size bytes. Only the debug assertion looks at the result.
    [[maybe_unused]] const auto result = ::truncate (file.getFullPathName().toRawUTF8(), size);
    jassert (result == 0);
}

bool processHasOpen (pid_t pid, const juce::File& file)
{
    // On Linux each entry under /proc/PID/fd links to an open file. If the process is gone, the
    // folder does not exist, nothing is iterated, and the answer is false.
    const juce::File descriptors ("/proc/" + juce::String (pid) + "/fd");

    for (const auto& entry : juce::RangedDirectoryIterator (descriptors, false, "*", juce::File::findFiles | juce::File::findDirectories))
        if (entry.getFile().getLinkedTarget() == file)
            return true;

    return false;
}

bool waitWhileRunning (pid_t pid, const std::function<bool()>& condition)
{
    // A process that has ended is a zombie ('Z') until finish() collects it.
    auto hasEnded = [pid]
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        // The state letter follows the last ')', because the command name inside the parentheses
        // may itself contain one. A stat file that cannot be read gives an empty string, which
        // counts as ended.
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trimStart();
        return afterName.isEmpty() || afterName[0] == 'Z';
    };

    for (;;)
    {
        if (condition())
            return true;

        // One last check after the end: the condition may have come true just before the process
        // exited.
        if (hasEnded())
            return condition();

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void writeDamagedFiles (const ScratchFolder& folder)
{
    constexpr double rate = 8000.0;
    const auto fourSeconds = tones (2, static_cast<int> (4 * rate), rate, { 220.0 }, { 0.0, 1.0 }, 0.3f);
    // 8000 frames × 2 channels × 2 bytes = 32000 bytes per second of audio.
    const auto oneSecondOfBytes = static_cast<juce::int64> (rate) * 2 * 2;

    // Four seconds of 16-bit audio, in the format the name's extension says.
    const auto written = [&] (const char* name)
    {
        const auto file = folder.file (name);
        writeAudio (file, fourSeconds, rate, 16);
        return file;
    };
    // Both names refer to the same lambda. The extension of the name chooses WAV or AIFF.
    const auto& wav = written;
    const auto& aiff = written;

    const auto shortWav = wav ("short.wav");
    // After the id and the 4-byte size, one second of audio remains. The header still claims four
    // seconds, so 32000 samples are claimed and 8000 are present.
    truncateFile (shortWav, offsetOf (shortWav, "data") + 8 + oneSecondOfBytes);

    const auto cutWav = wav ("cut-header.wav");
    // The id, the size and the first 4 bytes of the format fields remain, so the format chunk ends
    // early.
    truncateFile (cutWav, offsetOf (cutWav, "fmt ") + 12);

    const auto bitsWav = wav ("bits.wav");
    // The format body starts 8 bytes after the id, and the sample size is the little-endian 16-bit
    // field at body offset 14. Byte 15 is therefore its high byte.
    flipBits (bitsWav, offsetOf (bitsWav, "fmt ") + 8 + 15, 0x10); // 16 -> 4112 bits

    const auto channelsWav = wav ("channels.wav");
    // The channel count sits at body offset 2. Its high byte is offset 3, where 0x01 adds 256.
    flipBits (channelsWav, offsetOf (channelsWav, "fmt ") + 8 + 3, 0x01); // 2 -> 258 channels

    const auto dataSizeWav = wav ("data-size.wav");
    // The size field's lowest bit changes the data size by one byte, which is not a multiple of
    // the 4-byte stereo frame.
    flipBits (dataSizeWav, offsetOf (dataSizeWav, "data") + 4, 0x01); // not whole frames

    const auto fmtSizeWav = wav ("fmt-size.wav");
    // Offset 7 is the high byte of the format chunk's little-endian size. 0x10 there makes the
    // chunk claim 2^28 bytes more.
    flipBits (fmtSizeWav, offsetOf (fmtSizeWav, "fmt ") + 7, 0x10);

    const auto shortAiff = aiff ("short.aiff");
    // AIFF is big-endian. SSND has an id, a size, an offset and a block size, 16 bytes in all,
    // before the samples.
    truncateFile (shortAiff, offsetOf (shortAiff, "SSND") + 16 + oneSecondOfBytes);

    const auto rateAiff = aiff ("rate.aiff");
    // The 80-bit sample rate starts at COMM body offset 8, with its exponent in the first two
    // bytes. Offset 9 is the exponent's low byte, and 0x10 raises the exponent by 16.
    flipBits (rateAiff, offsetOf (rateAiff, "COMM") + 8 + 9, 0x10); // the exponent: 8 kHz * 2^16

    juce::File (TOLVANE_RENDER_FIXTURES).getChildFile ("damaged-header.aiff").copyFileTo (folder.file ("damaged-header.aiff"));

    // FLAC: "fLaC", a 4-byte block header, then the stream information at offset 8.
    constexpr double flacRate = 48000.0;
    const auto flacAudio = tones (2, static_cast<int> (flacRate), flacRate, { 220.0, 330.0 }, { 0.0, 1.0 }, 0.3f);

    const auto flac = [&] (const char* name)
    {
        const auto file = folder.file (name);
        writeAudio (file, flacAudio, flacRate, 16);
        return file;
    };

    const auto shortFlac = flac ("short.flac");
    truncateFile (shortFlac, shortFlac.getSize() / 2);

    const auto cutFlac = flac ("cut-header.flac");
    // 20 bytes end inside the 34-byte stream information that begins at offset 8.
    truncateFile (cutFlac, 20);

    const auto flippedFlac = flac ("flipped.flac");
    // Three spots at 40, 60 and 80 % of the file, well past the header, each XORed with 0x24.
    for (const auto offset : { 0.4, 0.6, 0.8 })
        flipBits (flippedFlac, static_cast<juce::int64> (offset * static_cast<double> (flippedFlac.getSize())), 0x24);

    const auto lengthFlac = flac ("length.flac");
    // The stream information holds 10 bytes of block and frame sizes, then 20 bits of rate, 3 of
    // channels, 5 of sample size and 36 of total samples. Its byte 14 carries bits 31 to 24 of the
    // total.
    flipBits (lengthFlac, 8 + 14, 0x01); // total samples + 2^24

    const auto rateFlac = flac ("rate.flac");
    // Byte 11 of the stream information holds sample-rate bits 11 to 4, so its lowest bit is worth
    // 16 Hz.
    flipBits (rateFlac, 8 + 11, 0x01); // 48000 -> 48016 Hz
}

juce::AudioBuffer<float> tones (int numChannels, int numSamples, double sampleRate, std::vector<double> hz,
                                std::vector<double> phases, float amplitude)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        // The lists wrap around the channels. With hz {220, 330, 40} and phases {0, 1}, channel 2
        // gets 40 Hz at phase 0 and channel 3 gets 220 Hz at phase 1.
        const auto f = hz[static_cast<size_t> (c) % hz.size()];
        const auto phase = phases[static_cast<size_t> (c) % phases.size()];

        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * f * i / sampleRate + phase)));
    }

    return audio;
}

} // namespace tolvane::render::test
