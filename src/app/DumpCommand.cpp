// `scmj dump --type NAME [FILE]`: the tool for a frame or a replay record that looks wrong. Reads
// one MessagePack value (raw or as hex text) and prints the record's text form, optionally the
// payload of a Message envelope and the bytes encoded again.
#include "app/DumpCommand.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/CommandFailed.h"
#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/RecordRegistry.h"

namespace {

using scmj::app::CommandFailed;

// Filled by the command line parser and read by RunDump once parsing is over.
struct DumpOptions {
    std::string type;
    std::string file = "-";
    bool message = false;
    bool hex = false;
    bool reencode = false;
};

// Returns the input unchanged, from a file or standard input. Empty input is no error here;
// RunDump rejects it after any hex parsing.
std::vector<uint8_t> ReadInput(const std::string& file) {
    std::vector<uint8_t> bytes;
    if (file == "-") {
        // Stream buffer iterators take every byte, including those that formatted reading would
        // skip as white space.
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        // Only bad() means a read error; reaching the end of the input is the normal way to
        // finish.
        if (std::cin.bad()) throw CommandFailed("cannot read standard input");
        return bytes;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CommandFailed(fmt::format("cannot open {}: {}", file, std::strerror(errno)));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw CommandFailed(fmt::format("cannot read {}", file));
    return bytes;
}

// Hexadecimal digits in pairs; blanks anywhere between them.
std::vector<uint8_t> ParseHex(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> bytes;
    // The first digit of a pair waits here, and -1 means none is waiting. For "8 1", 8 is kept,
    // the blank is skipped, and 1 completes 8 * 16 + 1 = 129, the byte 0x81.
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // The offset counts blanks too, so it points into the text as given. A 0x prefix is
        // refused: "0x81" fails at offset 1.
        if (digit < 0) {
            throw CommandFailed(fmt::format("not hexadecimal text: character {:?} at offset {}",
                                            std::string(1, c), i));
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // A digit still waiting at the end has no partner, as in "81A".
    if (high >= 0) throw CommandFailed("not hexadecimal text: odd number of digits");
    return bytes;
}

std::string HexLine(const std::vector<uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Two digits and a blank for each byte, one character more than the line needs.
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        // The upper four bits give the first digit and the lower four the second, so 0xA4 becomes
        // A4.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// An unknown name ends the command with the list of known ones, so the caller gets a usable
// handler or an exception.
const scmj::wire::RecordHandler& FindRecord(const std::string& name) {
    if (const auto* handler = scmj::wire::RecordRegistry::Find(name)) return *handler;
    throw CommandFailed(fmt::format("unknown record type \"{}\"; known types: {}", name,
                                    fmt::join(scmj::wire::RecordRegistry::Names(), ", ")));
}

// Turns a decoding error into the command's own failure, naming the record type that was tried.
// Used for the outer record and for a message's payload.
scmj::wire::DecodedRecord DecodeAs(const scmj::wire::RecordHandler& handler, std::span<const uint8_t> bytes) {
    try {
        return handler.decode(bytes);
    } catch (const scmj::wire::DecodeError& error) {
        throw CommandFailed(fmt::format("cannot decode {}: {}", handler.name, error.what()));
    }
}

void RunDump(const DumpOptions& options) {
    // Done before any record is looked up or decoded.
    scmj::MPLoader::Initialize();
    std::vector<uint8_t> bytes = ReadInput(options.file);
    if (options.hex) bytes = ParseHex(bytes);
    // Also catches hex text made of blanks alone, and guarantees that the first byte exists for
    // the map test below.
    if (bytes.empty()) throw CommandFailed("no input: expected one MessagePack value");

    const std::string type = options.message ? "Message" : options.type;
    const scmj::wire::RecordHandler& handler = FindRecord(type);
    const scmj::wire::DecodedRecord decoded = DecodeAs(handler, bytes);
    std::cout << decoded.text << '\n';
    // A map none of whose keys the record knows decodes as the empty record: most likely a record
    // of another type, so say so instead of passing the defaults off as its content.
    const bool nonEmptyMap = (bytes[0] > 0x80 && bytes[0] <= 0x8F) || bytes[0] == 0xDE || bytes[0] == 0xDF;
    // 0x80 is MessagePack's map without entries. Encoding it again through the same handler shows
    // what an all-default record looks like, and an input map such as 0x81 with one unknown key
    // gives the same bytes. The warning goes to standard error, so standard output keeps only the
    // decoded text.
    const std::vector<uint8_t> emptyMap{0x80};
    if (nonEmptyMap && decoded.reencoded == handler.reencode(emptyMap))
        std::cerr << fmt::format("scmj: warning: no key of the input matched a field of {}; every field is its default", handler.name)
                  << '\n';

    if (options.message) {
        // The handler gave only text and bytes, so the envelope is decoded once more as a typed
        // Message to reach its type code and payload.
        const auto message = scmj::wire::DecodeOptional<scmj::Message>(bytes);
        if (message && message->Payload) {
            // A type code without a payload record is not a failure: the payload's size is printed
            // instead. A payload that does not decode does end the command, after the envelope's
            // text has been printed.
            if (const auto payloadType = scmj::wire::RecordRegistry::PayloadRecordName(*message)) {
                const std::string name(*payloadType);
                std::cout << DecodeAs(FindRecord(name), *message->Payload).text << '\n';
            } else {
                std::cout << fmt::format("no payload record for type {}: {} bytes",
                                         scmj::ToString(message->msgType), message->Payload->size())
                          << '\n';
            }
        } else {
            std::cout << "null\n";
        }
    }
    // With --message these are the envelope's bytes, with the payload inside it, not the payload
    // record's own.
    if (options.reencode) std::cout << HexLine(decoded.reencoded) << '\n';
}

}  // namespace

void AddDumpCommand(CLI::App& app) {
    // Shared with the callback, because the parser writes the fields and runs the callback after
    // this function has returned.
    auto options = std::make_shared<DumpOptions>();
    CLI::App* dump = app.add_subcommand(
        "dump", "Decode one MessagePack value as a record and print its text form on one line");
    auto* type = dump->add_option("--type", options->type,
                                  "Record type to decode as: MajBlock, MajGame, Message, GameOver, ...");
    auto* message = dump->add_flag("--message", options->message,
                                   "Read a Message envelope and also decode its payload by its type code");
    // Giving both is a usage error, since --message already fixes the type as Message.
    type->excludes(message);
    dump->add_flag("--hex", options->hex, "Read the input as hexadecimal text (blanks allowed) instead of bytes");
    dump->add_flag("--reencode", options->reencode,
                   "Also print the decoded record encoded again, as upper-case hex bytes, on a last line");
    dump->add_option("FILE", options->file, "Input file; standard input when absent or -");
    // In the example, 81 is a map of one entry, A4 a string of four bytes, 54 69 6D 65 the key
    // Time and 05 the value 5.
    dump->footer(
        "Record types are the wire records by name (MajBlock, MajGame, Message, GameStateUpdate, "
        "GameOver, ListData<SeasonModel>, ...).\n"
        "Example: echo '81 A4 54 69 6D 65 05' | scmj dump --type PingReq --hex --reencode\n"
        "Exit status: 0 on success, 1 for input that is not one value of the record type, 2 for usage errors.");
    dump->callback([options] {
        // Neither option can be marked required alone, as either will do. Throwing CLI11's own
        // error makes this a usage error with status 2, where CommandFailed would give 1.
        if (options->type.empty() && !options->message) {
            throw CLI::RequiredError("--type or --message");
        }
        RunDump(*options);
    });
}
