/* Counts the frames any OpenGL program presents, the same way for every program: loaded with
 * LD_PRELOAD, it wraps SDL_GL_SwapWindow and glXSwapBuffers and writes one line per presented
 * frame to the file named by FRAMESTAMP_OUT:
 *
 *     f <seconds on CLOCK_BOOTTIME>
 *
 * With FRAMESTAMP_PICTURE=1 it also reads the back buffer just before each swap (at most every
 * FRAMESTAMP_PICTURE_MS milliseconds, default every frame; none after the CLOCK_BOOTTIME second
 * FRAMESTAMP_PICTURE_UNTIL) and writes a thumbnail of it, the mean brightness of each of
 * 32 x 18 blocks as two hex digits each:
 *
 *     p <seconds> <1152 hex digits>
 *
 * so a start-up can be timed to the first frame from which the picture is the settled menu.
 * A drawing process's first line is its id and start time on the same clock
 * ("s <pid> <seconds>", from /proc/self/stat).
 * A swap made inside a wrapped swap (SDL calling GLX) counts once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define THUMB_W 32
#define THUMB_H 18

typedef void (*SwapFn)(void*);
typedef void (*GlxSwapFn)(void*, unsigned long);
typedef void (*GetIntegervFn)(unsigned int, int*);
typedef void (*ReadPixelsFn)(int, int, int, int, unsigned int, unsigned int, void*);
typedef void (*PixelStoreiFn)(unsigned int, int);
typedef void (*BindBufferFn)(unsigned int, unsigned int);
typedef void (*ReadBufferFn)(unsigned int);
typedef void* (*GetProcFn)(const unsigned char*);

/* The few GL enums needed, so no GL header is required to build this. */
#define GL_VIEWPORT 0x0BA2
#define GL_RGBA 0x1908
#define GL_UNSIGNED_BYTE 0x1401
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_PACK_ROW_LENGTH 0x0D02
#define GL_READ_BUFFER 0x0C02
#define GL_BACK 0x0405
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#define GL_PIXEL_PACK_BUFFER 0x88EB
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED

static int out_fd = -1;
static int want_picture = 0;
static double picture_every = 0.0;
static double picture_until = 1e300;
static double last_picture = -1.0;
static __thread int depth = 0;
static unsigned char* pixels = NULL;
static size_t pixels_size = 0;

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void put(const char* line, size_t n) {
    if (out_fd >= 0 && write(out_fd, line, n) < 0) {
        close(out_fd);
        out_fd = -1;
    }
}

/* Opened at the first swap, so that a wrapper script or helper that never draws writes
 * nothing; the file is shared by every process that draws. */
static void open_output(void) {
    static int tried = 0;
    if (tried)
        return;
    tried = 1;
    const char* path = getenv("FRAMESTAMP_OUT");
    if (!path || !*path)
        return;
    out_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* picture = getenv("FRAMESTAMP_PICTURE");
    want_picture = picture && strcmp(picture, "1") == 0;
    const char* every = getenv("FRAMESTAMP_PICTURE_MS");
    if (every && atof(every) > 0)
        picture_every = atof(every) / 1000.0;
    const char* until = getenv("FRAMESTAMP_PICTURE_UNTIL");
    if (until && atof(until) > 0)
        picture_until = atof(until);
    /* Field 22 of /proc/self/stat: start time in clock ticks since boot. */
    char stat[4096];
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    ssize_t n = fd >= 0 ? read(fd, stat, sizeof stat - 1) : -1;
    if (fd >= 0)
        close(fd);
    if (n > 0) {
        stat[n] = 0;
        const char* p = strrchr(stat, ')');
        int field = 2;
        while (p && *p && field < 22) {
            if (*p == ' ')
                ++field;
            ++p;
        }
        if (p) {
            char line[64];
            int len = snprintf(line, sizeof line, "s %d %.3f\n", (int)getpid(),
                               strtod(p, NULL) / (double)sysconf(_SC_CLK_TCK));
            put(line, (size_t)len);
        }
    }
}

static void* gl(const char* name) {
    static GetProcFn get_proc = NULL;
    if (!get_proc)
        get_proc = (GetProcFn)dlsym(RTLD_DEFAULT, "glXGetProcAddressARB");
    void* f = get_proc ? get_proc((const unsigned char*)name) : NULL;
    return f ? f : dlsym(RTLD_DEFAULT, name);
}

/* The back buffer as a 32 x 18 brightness thumbnail, the program's GL state left as it was. */
static void write_picture(double t) {
    static GetIntegervFn get_integerv;
    static ReadPixelsFn read_pixels;
    static PixelStoreiFn pixel_storei;
    static BindBufferFn bind_framebuffer, bind_buffer;
    static ReadBufferFn read_buffer;
    if (!read_pixels) {
        get_integerv = (GetIntegervFn)gl("glGetIntegerv");
        read_pixels = (ReadPixelsFn)gl("glReadPixels");
        pixel_storei = (PixelStoreiFn)gl("glPixelStorei");
        bind_framebuffer = (BindBufferFn)gl("glBindFramebuffer");
        bind_buffer = (BindBufferFn)gl("glBindBuffer");
        read_buffer = (ReadBufferFn)gl("glReadBuffer");
        if (!get_integerv || !read_pixels || !pixel_storei || !read_buffer)
            return;
    }
    int viewport[4] = {0, 0, 0, 0};
    get_integerv(GL_VIEWPORT, viewport);
    const int w = viewport[2] > 0 ? viewport[0] + viewport[2] : 0;
    const int h = viewport[3] > 0 ? viewport[1] + viewport[3] : 0;
    if (w < THUMB_W || h < THUMB_H)
        return;
    const size_t need = (size_t)w * (size_t)h * 4;
    if (need > pixels_size) {
        free(pixels);
        pixels = malloc(need);
        pixels_size = pixels ? need : 0;
        if (!pixels)
            return;
    }
    int read_fb = 0, pack_buffer = 0, alignment = 4, row_length = 0, read_buf = GL_BACK;
    get_integerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
    get_integerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
    get_integerv(GL_PACK_ALIGNMENT, &alignment);
    get_integerv(GL_PACK_ROW_LENGTH, &row_length);
    get_integerv(GL_READ_BUFFER, &read_buf);
    if (bind_framebuffer)
        bind_framebuffer(GL_READ_FRAMEBUFFER, 0);
    if (bind_buffer)
        bind_buffer(GL_PIXEL_PACK_BUFFER, 0);
    pixel_storei(GL_PACK_ALIGNMENT, 1);
    pixel_storei(GL_PACK_ROW_LENGTH, 0);
    read_buffer(GL_BACK);
    read_pixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    read_buffer((unsigned int)read_buf);
    pixel_storei(GL_PACK_ALIGNMENT, alignment);
    pixel_storei(GL_PACK_ROW_LENGTH, row_length);
    if (bind_buffer)
        bind_buffer(GL_PIXEL_PACK_BUFFER, (unsigned int)pack_buffer);
    if (bind_framebuffer)
        bind_framebuffer(GL_READ_FRAMEBUFFER, (unsigned int)read_fb);

    char line[64 + THUMB_W * THUMB_H * 2];
    int len = snprintf(line, 64, "p %.4f ", t);
    static const char hex[] = "0123456789abcdef";
    for (int by = THUMB_H - 1; by >= 0; --by) { /* top row first */
        for (int bx = 0; bx < THUMB_W; ++bx) {
            const int x0 = bx * w / THUMB_W, x1 = (bx + 1) * w / THUMB_W;
            const int y0 = by * h / THUMB_H, y1 = (by + 1) * h / THUMB_H;
            uint64_t sum = 0, count = 0;
            for (int y = y0; y < y1; y += 2) {
                const unsigned char* row = pixels + ((size_t)y * (size_t)w) * 4;
                for (int x = x0; x < x1; x += 2) {
                    const unsigned char* px = row + (size_t)x * 4;
                    sum += (uint64_t)(px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000;
                    ++count;
                }
            }
            const unsigned v = count ? (unsigned)(sum / count) : 0;
            line[len++] = hex[v >> 4];
            line[len++] = hex[v & 15];
        }
    }
    line[len++] = '\n';
    put(line, (size_t)len);
}

static void before_swap(void) {
    open_output();
    if (out_fd < 0)
        return;
    const double t = now();
    if (want_picture && t <= picture_until && t - last_picture >= picture_every) {
        last_picture = t;
        write_picture(t);
    }
    char line[48];
    int len = snprintf(line, sizeof line, "f %.4f\n", t);
    put(line, (size_t)len);
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    if (!real)
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (depth++ == 0)
        before_swap();
    if (real)
        real(window);
    --depth;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static GlxSwapFn real = NULL;
    if (!real)
        real = (GlxSwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (depth++ == 0)
        before_swap();
    if (real)
        real(display, drawable);
    --depth;
}
