// Writes the fuzz targets' starting corpora, one input per file:
//   write_seed_corpora REFERENCE_DATA_DIR CORPORA_DIR
// into CORPORA_DIR/{number_reader,body_mass_index,dialogue}. The inputs come
// from the dialogue table and from the reference data's decimal strings
// (tests/data/decimal-to-double) and their doubles: the reader gets each
// string, the arithmetic each double with the next, the dialogue each pair of
// strings as two answers. Identical inputs are written once.

#include "dialogue_cases.hpp"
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

// The table's cases go in before the reference data is looked for, so a missing directory ends the
// run with those seeds already written.
void write_seed_corpora(const fs::path& reference_data, const fs::path& corpora)
{
    Corpus reader(corpora / "number_reader");
    Corpus arithmetic(corpora / "body_mass_index");
    Corpus dialogue(corpora / "dialogue");

    for (const auto* table : {&bmi::testing::verdict_cases, &bmi::testing::failure_cases}) {
        for (const bmi::testing::DialogueCase& c : *table) {
            reader.add(c.input);
            dialogue.add(c.input);
            // The height is looked for where the reader would stop after the weight, not where the
            // weight's text ends: in "60e 170" the number is "60", but three bytes are consumed
            // and the second scan starts at " 170".
            const bmi::fuzzing::ModelScan weight = bmi::fuzzing::model_scan(c.input);
            const bmi::fuzzing::ModelScan height =
                bmi::fuzzing::model_scan(std::string_view(c.input).substr(weight.consumed));
            if (weight.found && height.found) {
                // An empty conversion makes value() throw, which main reports as a failure.
                arithmetic.add(pair_of_doubles(bmi::fuzzing::strtod_whole(weight.number).value(),
                                               bmi::fuzzing::strtod_whole(height.number).value()));
            }
        }
    }

    // Answers that straddle the end of the program's first 4096-byte read.
    for (std::size_t blanks = 4090; blanks <= 4096; ++blanks) {
        // With 4090 blanks the first 4096 bytes end after "60.5e+"; each further blank moves the
        // cut one byte earlier in the number, until at 4096 the whole number lies in the second
        // block.
        dialogue.add(std::string(blanks, ' ') + "60.5e+0\n170\n");
    }

    if (!fs::is_directory(reference_data)) {
        throw std::runtime_error("no reference data at " + reference_data.string());
    }
    const std::vector<Reference> references = read_reference_data(reference_data);
    if (references.empty()) {
        throw std::runtime_error("no decimal strings in " + reference_data.string());
    }
    for (std::size_t i = 0; i < references.size(); ++i) {
        // The last entry is paired with the first, so every double serves once as weight and once
        // as height.
        const Reference& next = references[(i + 1) % references.size()];
        reader.add(references[i].text);
        double weight = 0;
        double height = 0;
        // Copies the bit pattern; an assignment would convert the integer's value instead.
        std::memcpy(&weight, &references[i].bits, sizeof weight);
        std::memcpy(&height, &next.bits, sizeof height);
        arithmetic.add(pair_of_doubles(weight, height));
        // Every other pair is enough for each string to appear in a dialogue: with three entries
        // the pairs are 0 with 1 and 2 with 0.
        if (i % 2 == 0) {
            dialogue.add(references[i].text + "\n" + next.text + "\n");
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
