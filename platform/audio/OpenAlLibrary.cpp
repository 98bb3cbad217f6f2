#include "platform/audio/OpenAlLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace dw {

namespace {

// Looks up one function by name. On failure why names the missing one, and the && chain in
// LoadOnce stops there, so the first missing name is the one reported.
template <class F>
bool Find(void* library, const char* name, F& entry, std::string& why) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    if (!entry) why = std::string("OpenAL has no ") + name;
    return entry != nullptr;
}

// ALSA writes its own complaints straight to stderr (eight lines of them on a machine without a
// sound card, before OpenAL even says no). They go to our log at debug level instead, where
// A debug log level still shows them; what the player reads is our one line.
__attribute__((format(printf, 5, 6))) void QuietAlsaError(const char* file, int line, const char* function, int error,
                                                            const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug("ALSA: {}:{} ({}) {}{}{}", file ? file : "?", line, function ? function : "?", text,
               error ? ": " : "", error ? std::to_string(error) : "");
}

// Before OpenAL opens its ALSA backend: the same libasound it will load, found by its name, so
// the handler is set in the very copy OpenAL uses. A machine without ALSA has nothing to quiet.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
    // Never closed: the handler must stay set for as long as OpenAL may call ALSA.
}

struct Loaded {
    OpenAlLibrary library;
    bool ok = false;
    std::string why;
};

Loaded LoadOnce() {
    Loaded loaded;
    // OpenAL prints its own errors (no ALSA device, say) unless told not to; ours say it better.
    // A level the player set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    QuietAlsa();
    void* handle = nullptr;
    for (const char* name : {"libopenal.so.1", "libopenal.so"}) {
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!handle) {
        loaded.why = "OpenAL Soft is not installed (libopenal.so.1)";
        return loaded;
    }
    OpenAlLibrary& al = loaded.library;
    std::string& why = loaded.why;
#define DW_FIND(entry) Find(handle, #entry, al.entry, why)
    loaded.ok = DW_FIND(alcOpenDevice) && DW_FIND(alcCloseDevice) && DW_FIND(alcCreateContext) &&
                DW_FIND(alcDestroyContext) && DW_FIND(alcMakeContextCurrent) && DW_FIND(alcGetError) &&
                DW_FIND(alcIsExtensionPresent) && DW_FIND(alcGetProcAddress) && DW_FIND(alcGetString) &&
                DW_FIND(alcGetIntegerv) &&
                DW_FIND(alGetError) && DW_FIND(alGenBuffers) && DW_FIND(alDeleteBuffers) && DW_FIND(alBufferData) &&
                DW_FIND(alGenSources) && DW_FIND(alDeleteSources) && DW_FIND(alSourcei) && DW_FIND(alSourcef) &&
                DW_FIND(alSource3f) && DW_FIND(alSourcePlay) && DW_FIND(alSourceStop) && DW_FIND(alGetSourcei) &&
                DW_FIND(alGetSourcef) && DW_FIND(alDistanceModel);
#undef DW_FIND
    if (!loaded.ok) return loaded;
    // The loopback entry points are an extension: looked up through the library, not the linker.
    al.alcLoopbackOpenDeviceSOFT =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(al.alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    al.alcIsRenderFormatSupportedSOFT = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        al.alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    al.alcRenderSamplesSOFT =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(al.alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return loaded;
}

}  // namespace

const OpenAlLibrary* OpenAlLibrary::Load(std::string& why) {
    // A static local is initialised once even when threads race to it. It lasts until the process
    // ends, so the returned pointer can be kept.
    static const Loaded loaded = LoadOnce();
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace dw
