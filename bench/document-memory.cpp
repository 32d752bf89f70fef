// Developer tool: loads a library into a LibraryDocument as an edit does (the file read whole into
// memory of its own size), makes one edit, then turns every area off in one change, undoes that
// and makes it again, as the editor's Space on all rows, Undo and Redo do; prints the file's size
// and the process's peak memory, for judging the document's memory use on large libraries.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "base/error.h"
#include "scenery/format/document.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: document-memory LIBRARY\n");
        return 2;
    }
    struct stat status;
    if (stat(argv[1], &status) != 0) {
        std::perror(argv[1]);
        return 3;
    }
    std::string text;
    text.reserve(LibraryDocument::CapacityFor(static_cast<std::size_t>(status.st_size)));
    std::ifstream file(argv[1], std::ios::binary);
    char block[64 * 1024];
    while (file.read(block, sizeof block) || file.gcount() > 0)
        text.append(block, static_cast<std::size_t>(file.gcount()));
    try {
        LibraryDocument document(std::move(text), L"library");
        document.SetActive(document.AreaCount() - 1, !document.IsActive(document.AreaCount() - 1));
        std::vector<std::size_t> all(document.AreaCount());
        std::iota(all.begin(), all.end(), std::size_t(0));
        const DocumentChange undo = document.Apply(document.Activating(all, false));
        const DocumentChange redo = document.Apply(undo);
        document.Apply(redo);
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        const double size = double(status.st_size) / (1024 * 1024);
        const double peak = double(usage.ru_maxrss) / 1024;
        std::printf("%zu areas, file %.1f MiB, peak resident %.1f MiB (%.2f times the file)\n",
                    document.AreaCount(), size, peak, peak / size);
    } catch (const Error& error) {
        std::fprintf(stderr, "document-memory: %s\n", error.what());
        return 3;
    }
    return 0;
}
