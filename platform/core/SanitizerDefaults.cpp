// The options every program of a sanitizer build starts AddressSanitizer with, before those of
// ASAN_OPTIONS (which still add to or override them). Only the Sanitize configuration builds it,
// into every program (CMakeLists.txt).
//
// intercept_tls_get_addr=0: the runtime of our toolchain (GCC 12's libasan) follows every
// __tls_get_addr call to learn the dynamic TLS blocks of libraries loaded with dlopen, and takes
// a block that starts 16 bytes into a page for one with the header of glibc before 2.25, reading
// the 16 bytes in front of it as the block's start and size. Since glibc 2.25 there is no such
// header: the block is an ordinary heap block and those bytes are the allocator's own chunk
// header. When the GL driver's libraries get a block at that offset by chance, the leak check at
// exit scans a range of nonsense and its tracer dies ("Tracer caught signal 11") instead of
// reporting. Where the block lands follows every allocation before it, so any change to the
// content or even to the length of the data folder's path can bring it on or take it away.
// Nothing is lost by not following the calls: the loader allocates these blocks with malloc, and
// LeakSanitizer treats every block the loader allocated as reachable and scans it.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
