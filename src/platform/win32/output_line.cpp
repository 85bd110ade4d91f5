#include "platform/output_line.h"

#include <fcntl.h>
#include <io.h>

namespace vorna {

void write_output_line(std::FILE* stream, std::string_view line) {
    // A program started without a console has no descriptor behind its standard streams: the C
    // runtimes give -2, and handing that to _setmode ends the process through the invalid-parameter
    // handler. Such a line goes nowhere.
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return;
    std::fflush(stream);
    _setmode(descriptor, _O_BINARY);  // a single line feed, not CR LF
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace vorna
