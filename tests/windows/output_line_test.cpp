// The program's own lines on Windows: a stream without a descriptor is left alone.
#include "platform/output_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorna {
namespace {

#if !defined(_UCRT)
// The Windows C runtimes give the standard streams of a program started without a console the
// descriptor -2, and treat that descriptor as an invalid parameter, whose default handler ends the
// process. Wine's runtime gives such streams descriptors of their own and only fails the call, so
// the stream is built here: msvcrt's stream record, with nothing behind it.
TEST(OutputLine, AStreamWithoutADescriptorIsLeftAlone) {
    std::FILE no_descriptor;
    std::memset(&no_descriptor, 0, sizeof no_descriptor);
    no_descriptor._file = -2;
    no_descriptor._flag = 0x0002;  // open for writing
    const std::FILE before = no_descriptor;
    errno = 0;
    write_output_line(&no_descriptor, "removed the Start menu entry");
    EXPECT_EQ(errno, 0) << "the stream was handed to the runtime";
    EXPECT_EQ(std::memcmp(&before, &no_descriptor, sizeof before), 0) << "the stream was written";
}
#endif

TEST(OutputLine, ALineEndsInALineFeedAlone) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    write_output_line(file, "there was no Start menu entry");
    std::rewind(file);
    char text[64] = {};
    const std::size_t read = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, read), "there was no Start menu entry\n");
}

}  // namespace
}  // namespace vorna
