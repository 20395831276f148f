/*
 * Maps file extensions to one of three shared JUCE formats and opens input files only after their
 * headers pass the checks in AudioFileCheck. openInput optionally decodes a whole FLAC file, then
 * creates the framework reader and requires it to agree with the checked header. PendingOutputFile
 * writes into a hidden temporary file beside the target. The intended order is the constructor,
 * then either createWriter followed by finishWriting or writeData alone, then commit, which syncs
 * the file and links or renames it into place. The destructor deletes the temporary unless commit
 * succeeded.
 */
#include "AudioFiles.h"

#include "AudioFileCheck.h"
#include "Interrupt.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace tolvane::render
{

namespace
{

std::string name (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

std::string systemReason()
{
    // Reads errno, so it must be called straight after the failing system call, before anything
    // else can change it.
    return std::strerror (errno);
}

// Shared objects: formatForFile returns pointers to them, and openInput and outputBitDepth
// identify a format by comparing its address with theirs.
juce::WavAudioFormat wavFormat;
juce::AiffAudioFormat aiffFormat;
juce::FlacAudioFormat flacFormat;

} // namespace

juce::AudioFormat* formatForFile (const juce::File& file)
{
    // The comparison is case-insensitive, so ".WAV" and ".Flac" also match.
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".wav")
        return &wavFormat;
    if (extension == ".aif" || extension == ".aiff")
        return &aiffFormat;
    if (extension == ".flac")
        return &flacFormat;

    // Callers treat null as an unsupported extension.
    return nullptr;
}

std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, InputCheck check)
{
    if (file.isDirectory())
        throw ToolError (name (file) + ": is a folder, not an audio file");

    if (! file.existsAsFile())
        throw ToolError (name (file) + ": no such file");

    auto* format = formatForFile (file);

    if (format == nullptr)
        throw ToolError (name (file) + ": unsupported format '" + file.getFileExtension().toStdString()
                         + "' (use .wav, .aif, .aiff or .flac)");

    // The header is checked before the framework reader sees the file, with throwIfInterrupted as
    // the per-chunk callback.
    const auto header = readAudioFileHeader (file, *format, throwIfInterrupted);
    auto length = header.lengthInSamples;

    // Only FLAC gets a whole-file decode; the decoded count then replaces the header's length in
    // the comparison below.
    if (check == InputCheck::wholeFile && format == &flacFormat)
        length = decodeWholeFlacFile (file, header);

    throwIfInterrupted();

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        throw ToolError (name (file) + ": cannot open (" + stream->getStatus().getErrorMessage().toStdString() + ")");

    // Passing false means a failed open does not delete the stream, so the unique_ptr still owns
    // it when null comes back.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));

    if (reader == nullptr)
        throw ToolError (name (file) + ": not a readable " + format->getFormatName().toStdString());

    stream.release(); // now owned by the reader

    // The framework reader must agree with the checked header: sample rates may differ by less
    // than 1 Hz, and the length is compared only when it is known.
    if (static_cast<int> (reader->numChannels) != header.numChannels
        || static_cast<int> (reader->bitsPerSample) != header.bitsPerSample
        || reader->usesFloatingPointData != header.isFloat
        || std::abs (reader->sampleRate - header.sampleRate) >= 1.0
        || (length >= 0 && reader->lengthInSamples != length))
        throw ToolError (name (file) + ": damaged " + format->getFormatName().toStdString()
                         + ": its header is inconsistent");

    return reader;
}

void checkOutputName (const juce::File& file)
{
    if (formatForFile (file) == nullptr)
        throw UsageError (name (file) + ": the output needs a .wav, .aif, .aiff or .flac extension");
}

int outputBitDepth (const juce::AudioFormat& format, int inputBits, bool inputIsFloat)
{
    // WAV: float or more than 24 bits becomes 32, otherwise the input size with a minimum of 8;
    // e.g. 12-bit input stays 12.
    if (&format == &wavFormat)
        return (inputIsFloat || inputBits > 24) ? 32 : juce::jmax (8, inputBits);

    // FLAC: integer input of up to 16 bits gives 16, anything else 24, so 32-bit integer input is
    // written as 24.
    if (&format == &flacFormat)
        return (inputIsFloat || inputBits > 16) ? 24 : 16;

    // AIFF: rounds up to 8, 16 or 24; e.g. 12-bit input gives 16 and float gives 24.
    return (inputIsFloat || inputBits > 16) ? 24 : (inputBits > 8 ? 16 : 8);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    std::error_code error;
    const std::filesystem::path pathA (a.getFullPathName().toStdString()), pathB (b.getFullPathName().toStdString());

    // When both paths exist, equivalent compares the files themselves, so links to the same file
    // count as the same.
    if (std::filesystem::exists (pathA, error) && std::filesystem::exists (pathB, error))
        return std::filesystem::equivalent (pathA, pathB, error);

    // Covers an output that does not exist yet, since weakly_canonical resolves the existing part
    // of each path.
    return std::filesystem::weakly_canonical (pathA, error) == std::filesystem::weakly_canonical (pathB, error);
}

void checkOutputDestination (const juce::File& target, bool overwrite)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        throw ToolError (name (target) + ": cannot write here, the folder " + name (folder) + " does not exist");

    // Creating a file in the folder needs both write and search permission on it.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        throw ToolError (name (target) + ": cannot write to the folder " + name (folder) + " (" + systemReason() + ")");

    if (target.isDirectory())
        throw ToolError (name (target) + ": is a folder");

    if (target.exists() && ! overwrite)
        throw ToolError (name (target) + ": already exists (use --overwrite to replace it)");

    // Permissions do not tell everything (root, read-only mounts): try creating a file.
    const auto probe = folder.getChildFile (".tolvane-probe-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    // O_EXCL makes the create fail if a file of that name already exists, so an existing file is
    // never opened and then unlinked.
    const auto fd = ::open (probe.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (fd < 0)
        throw ToolError (name (target) + ": cannot write to the folder " + name (folder) + " (" + systemReason() + ")");

    ::close (fd);
    ::unlink (probe.getFullPathName().toRawUTF8());
}

void checkFormatCanHold (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample)
{
    auto* format = formatForFile (target);
    jassert (format != nullptr);
    // A throwaway writer into memory, built only to learn whether the format accepts these
    // parameters.
    auto stream = std::make_unique<juce::MemoryOutputStream>();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels), bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw ToolError (name (target) + ": " + format->getFormatName().toStdString() + " cannot hold "
                         + std::to_string (numChannels) + " channels of " + std::to_string (bitsPerSample)
                         + "-bit audio at " + juce::String (sampleRate).toStdString() + " Hz");

    // The writer exists, so it owns the stream; releasing prevents a second delete.
    stream.release(); // owned and deleted by the writer
}

PendingOutputFile::PendingOutputFile (const juce::File& targetFile, bool overwriteExisting)
    : target (targetFile), overwrite (overwriteExisting)
{
    checkOutputDestination (target, overwrite);

    const auto folder = target.getParentDirectory();

    // Tries up to 100 random names: a failure with errno EEXIST moves on to another name, and any
    // other failure throws at once.
    for (int attempt = 0; attempt < 100 && temporary == juce::File(); ++attempt)
    {
        // The leading dot hides the file; e.g. out.wav gives a name like
        // ".out.wav.tolvane-1a2b3c.part".
        const auto candidate = folder.getChildFile ("." + target.getFileName() + ".tolvane-"
                                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                    + ".part");
        if (createTemporaryFile (candidate))
            temporary = candidate;
        else if (errno != EEXIST)
            throw ToolError (name (target) + ": cannot create a file in " + name (folder) + " (" + systemReason() + ")");
    }

    if (temporary == juce::File())
        throw ToolError (name (target) + ": cannot create a temporary file in " + name (folder));
}

PendingOutputFile::~PendingOutputFile()
{
    // The writer goes first so its stream is closed before the temporary is deleted.
    writer.reset();

    if (! committed)
        deleteTemporaryFile (temporary);
}

juce::AudioFormatWriter& PendingOutputFile::createWriter (double sampleRate, int numChannels, int bitsPerSample)
{
    auto* format = formatForFile (target);
    jassert (format != nullptr);

    auto stream = std::make_unique<juce::FileOutputStream> (temporary);

    if (! stream->openedOk())
        throw ToolError (name (target) + ": cannot write (" + stream->getStatus().getErrorMessage().toStdString() + ")");

    // Picks quality option 5, or the last option when there are fewer, and 0 when the format has
    // none; e.g. nine options give 5, three give 2.
    const auto quality = format->getQualityOptions().isEmpty() ? 0 : juce::jmin (5, format->getQualityOptions().size() - 1);
    writer.reset (format->createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                           bitsPerSample, {}, quality));

    if (writer == nullptr)
        throw ToolError (name (target) + ": " + format->getFormatName().toStdString() + " cannot hold "
                         + std::to_string (numChannels) + " channels of " + std::to_string (bitsPerSample)
                         + "-bit audio at " + juce::String (sampleRate).toStdString() + " Hz");

    stream.release(); // now owned by the writer
    // Kept so that finishWriting can compare the file read back with what was written.
    writtenSampleRate = sampleRate;
    writtenChannels = numChannels;
    return *writer;
}

void PendingOutputFile::writeData (const juce::MemoryBlock& data)
{
    // The alternative to createWriter: raw bytes go straight to the temporary while no writer is
    // active.
    jassert (writer == nullptr);
    juce::FileOutputStream stream (temporary);

    if (! stream.openedOk())
        throw ToolError (name (target) + ": cannot write (" + stream.getStatus().getErrorMessage().toStdString() + ")");

    // The flush happens inside the condition so that buffered write errors show up in getStatus.
    if (! stream.write (data.getData(), data.getSize()) || (stream.flush(), stream.getStatus().failed()))
        throw ToolError (name (target) + ": writing failed (is the disk full?)");
}

void PendingOutputFile::finishWriting (juce::int64 expectedLength)
{
    writer.reset(); // writes the header and closes the file

    // The temporary is read back with a fresh reader, which owns the new stream and deletes it
    // even when opening fails.
    std::unique_ptr<juce::AudioFormatReader> check (
        formatForFile (target)->createReaderFor (new juce::FileInputStream (temporary), true));

    // The read-back must show the expected length, the written channel count and a sample rate
    // within 0.5 Hz; otherwise the write counts as failed.
    if (check == nullptr || check->lengthInSamples != expectedLength
        || static_cast<int> (check->numChannels) != writtenChannels
        || std::abs (check->sampleRate - writtenSampleRate) > 0.5)
        throw ToolError (name (target) + ": writing failed (is the disk full?)");
}

void PendingOutputFile::commit()
{
    jassert (writer == nullptr);

    // Syncs before the rename or link so the data reaches the disk before the name appears; if the
    // open fails the sync is skipped.
    if (const auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_RDONLY); fd >= 0)
    {
        const auto synced = ::fsync (fd) == 0;
        ::close (fd);

        if (! synced)
            throw ToolError (name (target) + ": writing failed (" + systemReason() + ")");
    }

    const auto from = temporary.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();

    finishTemporaryFile (temporary, [&]
    {
        if (overwrite)
        {
            // rename replaces an existing target in one step.
            if (std::rename (from.c_str(), to.c_str()) != 0)
                throw ToolError (name (target) + ": cannot move the finished file into place (" + systemReason() + ")");
        }
        else
        {
            // A hard link never replaces an existing name, so a file that appeared at the
            // target while rendering is left alone.
            if (::link (from.c_str(), to.c_str()) != 0)
            {
                // The target was created after checkOutputDestination ran.
                if (errno == EEXIST)
                    throw ToolError (name (target) + ": already exists (use --overwrite to replace it)");

                // For any other link failure, falls back to rename, but only while the target
                // still does not exist.
                if (target.exists() || std::rename (from.c_str(), to.c_str()) != 0)
                    throw ToolError (name (target) + ": cannot move the finished file into place (" + systemReason() + ")");
            }
            else
                ::unlink (from.c_str());
        }
    });

    // Set only after the move succeeds, so a throw above leaves the destructor to delete the
    // temporary.
    committed = true;
}

} // namespace tolvane::render
