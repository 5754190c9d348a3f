// A function whose frame spans many pages, compiled with the module's
// hardening options for the module test: with stack clash protection the
// compiler probes each page as the frame grows, which the module's own
// functions, whose frames are smaller than a page, never need.
#include <cstring>

extern "C" int plornLargeFrame(const char *text) {
    char buffer[64 * 1024];
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    return buffer[std::strlen(buffer) / 2];
}
