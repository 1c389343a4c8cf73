// Writes the fuzz targets' starting corpora, one input per file:
//   write_seed_corpora REFERENCE_DATA_DIR CORPORA_DIR
// into CORPORA_DIR/{number_reader,body_mass_index,dialogue}. The inputs come
// from the dialogue table and from the reference data's decimal strings
// (tests/data/decimal-to-double) and their doubles: the reader gets each
// string, the arithmetic each double with the next, the dialogue each pair of
// strings as two answers. Beside them, the reader and the dialogue get long
// runs of white space, zeros and other digits, and exponents of many digits,
// the dialogue's longer than the program's input buffer. The dialogue's
// inputs each come with a way for the streams to behave (dialogue_input.hpp),
// every row of the table with each of them. Identical inputs are written once.

#include "console.hpp"
#include "dialogue_cases.hpp"
#include "dialogue_input.hpp"
#include "number_syntax_model.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes each distinct input to its own numbered file in one directory. The set holds every input
// added so far, since it is what recognises a repeat.
class Corpus {
public:
    explicit Corpus(fs::path directory) : directory_(std::move(directory)) { fs::create_directories(directory_); }

    // Files are named by the size of the set after the insertion, and a repeat returns before
    // that, so the numbers run from seed-1 without gaps. Binary mode and the string's own length
    // keep line ends and zero bytes as they are.
    void add(const std::string& input)
    {
        if (!written_.insert(input).second) {
            return;
        }
        std::ofstream file(directory_ / ("seed-" + std::to_string(written_.size())), std::ios::binary);
        file << input;
        if (!file) {
            throw std::runtime_error("cannot write " + directory_.string());
        }
    }

    std::size_t size() const { return written_.size(); }

private:
    fs::path directory_;
    std::set<std::string> written_;
};

// The layout the arithmetic's fuzz target reads back: 16 bytes, weight first, height second, each
// in the machine's own byte order.
std::string pair_of_doubles(double weight, double height)
{
    std::string bytes(2 * sizeof(double), '\0');
    std::memcpy(bytes.data(), &weight, sizeof weight);
    std::memcpy(bytes.data() + sizeof weight, &height, sizeof height);
    return bytes;
}

// Numbers made of long runs, each about `length` bytes long: white space,
// zeros and other digits in each part of a number, exponents of many digits,
// some past the cap on an exponent's value, and exponents that undo a long
// run, so that only exact counts of it give the plain value.
std::vector<std::string> long_runs(std::size_t length)
{
    std::string mixed_spaces;
    while (mixed_spaces.size() < length) {
        mixed_spaces += " \t\n\v\f\r";
    }
    std::string digits;
    while (digits.size() < length) {
        digits += "1234567890";
    }
    const std::string spaces(length, ' ');
    const std::string zeros(length, '0');
    return {
        spaces + "1",
        mixed_spaces + "2.5",
        zeros,
        zeros + "17",
        "0." + zeros + "1",
        std::string(length, '1'),
        digits,
        "1" + zeros + "1",
        "1." + zeros + "1e-1",
        "1e" + zeros + "5",
        "1e" + std::string(length, '9'),
        "1e-" + digits,
        "0." + zeros + "1e+" + digits.substr(0, 25),
        "0." + zeros + "1e" + std::to_string(length),
        "1" + zeros + "e-" + std::to_string(length),
    };
}

// The ways the dialogue's streams behave in its seeds, besides all of the
// input at once with nothing in the way: standard input in pieces, with
// interruptions, waits, a read error, a wait that fails and an early end;
// writes cut short, interrupted and not ready; standard output or error full
// at places in each text, failing either way; every program, both entries,
// each way that closing standard output ends, and a long input through a
// pipe that may be grown and one that may not.
std::vector<bmi::fuzzing::DialogueInput> stream_shapes()
{
    using namespace bmi::fuzzing;
    const std::vector<WriteEvent> choppy_writes = {Bytes{5}, Interrupted{},  NotReady{false},
                                                   Bytes{1}, NotReady{true}, Bytes{17}};
    std::vector<DialogueInput> shapes(14);
    shapes[1].entry = Entry::run_dialogue;
    shapes[2].entry = Entry::run_dialogue;
    shapes[2].reads.assign(40, Bytes{1});
    shapes[3].reads = {Bytes{3}, Interrupted{}, Bytes{1}, NotReady{false}, Bytes{7}, NotReady{true}, Bytes{2}};
    shapes[3].writes = choppy_writes;
    shapes[4].reads = {Bytes{4}, ReadError{}};
    shapes[5].entry = Entry::run_dialogue;
    shapes[5].reads = {Bytes{2}, Bytes{3}, WaitFails{}};
    shapes[6].reads = {Bytes{3}, EarlyEnd{}};
    shapes[6].writes = choppy_writes;
    shapes[7].output_room = 100;
    shapes[8].entry = Entry::run_dialogue;
    shapes[8].output_room = 141;
    shapes[8].full = FullStream::wait_fails;
    shapes[9].entry = Entry::run_dialogue;
    shapes[9].close = Close::fails;
    shapes[9].writes = choppy_writes;
    shapes[10].entry = Entry::run_dialogue;
    shapes[10].close = Close::interrupted;
    shapes[10].reads = {Bytes{262143}, Bytes{2}, Interrupted{}, Bytes{1}};
    shapes[11].errors_room = 10;
    shapes[11].output_room = 30;
    // A pipe that the second read finds full, which may be grown or not.
    shapes[12].input_kind = InputKind::pipe;
    shapes[12].reads = {Bytes{65536}, Bytes{65536}};
    shapes[13].entry = Entry::run_dialogue;
    shapes[13].input_kind = InputKind::pipe_that_stays;
    shapes[13].reads = {Bytes{65537}, Bytes{65536}, Interrupted{}};
    // Every program in turn.
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        shapes[k].program = k % bmi::testing::program_list.size();
    }
    return shapes;
}

// One line of the reference data: a double's bit pattern and the decimal string beside it.
struct Reference {
    std::uint64_t bits;
    std::string text;
};

// Lines "<16 hexadecimal digits> <decimal string>" from every *.txt file.
std::vector<Reference> read_reference_data(const fs::path& directory)
{
    std::vector<Reference> references;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());  // the same corpus on every machine
    for (const fs::path& path : files) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            const std::size_t space = line.find(' ');
            // Lines without a space, or with the first one elsewhere, are skipped.
            // "3ff0000000000000 1" has it at index 16 and gives the bits of 1.0 and the text "1".
            if (space != 16) {
                continue;
            }
            references.push_back({std::stoull(line.substr(0, 16), nullptr, 16), line.substr(space + 1)});
        }
    }
    return references;
}

void write_seed_corpora(const fs::path& reference_data, const fs::path& corpora)
{
    Corpus reader(corpora / "number_reader");
    Corpus arithmetic(corpora / "body_mass_index");
    Corpus dialogue(corpora / "dialogue");

    const std::vector<bmi::fuzzing::DialogueInput> shapes = stream_shapes();
    std::size_t next_shape = 0;
    // The input with the next of the shapes, in turn.
    const auto add_dialogue = [&](const std::string& input) {
        bmi::fuzzing::DialogueInput seed = shapes[next_shape++ % shapes.size()];
        seed.input = input;
        dialogue.add(bmi::fuzzing::encode_dialogue_input(seed));
    };

    for (const auto* table : {&bmi::testing::verdict_cases, &bmi::testing::failure_cases}) {
        for (const bmi::testing::DialogueCase& c : *table) {
            reader.add(c.input);
            for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
                add_dialogue(c.input);
            }
            const bmi::fuzzing::ModelScan weight = bmi::fuzzing::model_scan(c.input);
            const bmi::fuzzing::ModelScan height =
                bmi::fuzzing::model_scan(std::string_view(c.input).substr(weight.consumed));
            if (weight.found && height.found) {
                arithmetic.add(pair_of_doubles(bmi::fuzzing::strtod_whole(weight.number).value(),
                                               bmi::fuzzing::strtod_whole(height.number).value()));
            }
        }
    }

    for (const std::size_t length : {100U, 1000U, 10000U, 30000U, 60000U}) {
        for (const std::string& run : long_runs(length)) {
            reader.add(run);
        }
    }
    // The dialogue's: a weight or a height of about one buffer, or of a
    // little more or less, and answers on both sides of the buffer's end.
    const std::size_t buffer = bmi::input_buffer_size;
    for (const std::size_t length : {std::size_t{5000}, buffer - 3, buffer + 1}) {
        for (const std::string& run : long_runs(length)) {
            add_dialogue(run + " 170\n");
            add_dialogue("60\n" + run + "\n");
        }
    }
    for (std::size_t blanks = buffer - 6; blanks <= buffer; ++blanks) {
        add_dialogue(std::string(blanks, ' ') + "60.5e+0\n170\n");
    }

    if (!fs::is_directory(reference_data)) {
        throw std::runtime_error("no reference data at " + reference_data.string());
    }
    const std::vector<Reference> references = read_reference_data(reference_data);
    if (references.empty()) {
        throw std::runtime_error("no decimal strings in " + reference_data.string());
    }
    for (std::size_t i = 0; i < references.size(); ++i) {
        const Reference& next = references[(i + 1) % references.size()];
        reader.add(references[i].text);
        double weight = 0;
        double height = 0;
        std::memcpy(&weight, &references[i].bits, sizeof weight);
        std::memcpy(&height, &next.bits, sizeof height);
        arithmetic.add(pair_of_doubles(weight, height));
        if (i % 2 == 0) {
            add_dialogue(references[i].text + "\n" + next.text + "\n");
        }
    }
    std::cout << "seeds: " << reader.size() << " number_reader, " << arithmetic.size() << " body_mass_index, "
              << dialogue.size() << " dialogue\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_seed_corpora REFERENCE_DATA_DIR CORPORA_DIR\n";
        return 2;
    }
    // Exit status 2 means wrong usage, 1 a failure while reading or writing.
    try {
        write_seed_corpora(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "write_seed_corpora: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
