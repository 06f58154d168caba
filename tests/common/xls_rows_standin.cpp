// A stand-in for xls-rows that goes wrong as the workbook's first word asks:
// the tests hand the programs' reading a reader that crashes, hangs, prints
// garbage or stops early, or one that needs far more memory than it is given.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char sheet[] = "xls-rows 1\nsheet 3 2 Plots\nrow 1\nt 0 plot\nt 1 name\nrow 2\nn 0 1001\nt 1 a\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::string mode;
    std::ifstream file(argv[1], std::ios::binary);
    // A workbook's mark, where the file has one, is not the word.
    char mark[8] = {};
    if (!file.read(mark, sizeof mark) || std::string(mark, sizeof mark) != "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") {
        file.clear();
        file.seekg(0);
    }
    file >> mode;
    if (mode == "crash")
        std::abort();
    if (mode == "hang") {
        std::fputs(sheet, stdout);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == "garbage") {
        std::fputs("\x7F" "ELF\x02\x01\x01 \xFF\xFE garbage\n", stdout);
        return 0;
    }
    if (mode == "flood") {
        std::fputs("xls-rows 1\nsheet 2000000000 1 Plots\nrow 1\nt 0 plot\n", stdout);
        for (unsigned long row = 2;; ++row)
            std::printf("row %lu\nn 0 %lu\n", row, row);
    }
    if (mode == "cut") {
        std::fputs(sheet, stdout);
        return 0;
    }
    if (mode == "hog") {
        // Within the limit it fails here; past it, it would print a sheet.
        constexpr std::size_t size = std::size_t(1) << 30;
        auto *bytes = static_cast<volatile char *>(std::malloc(size));
        if (!bytes)
            return 1;
        for (std::size_t at = 0; at < size; at += 4096)
            bytes[at] = 1;
        std::fputs(sheet, stdout);
        std::fputs("end 2\n", stdout);
        return 0;
    }
    std::fputs(sheet, stdout);
    std::fputs("end 2\n", stdout);
    return 0;
}
