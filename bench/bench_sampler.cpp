// A sampling profiler for finding where a benchmark's time goes: with LVBENCH_PROFILE=<file> set,
// a thread stops the main thread about once a millisecond and writes the leaf address and every
// return address into the program found on its stack, one sample a line. bench/bench_profile.py turns
// the file into inclusive and innermost-frame counts with the compiler's addr2line. A build with
// -fno-omit-frame-pointer and LVBENCH_PROFILE_FRAMES set follows the frame chain instead of
// taking every return address on the stack (which finds stale ones too).
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CSampler {
    HANDLE mainThread = NULL;
    DWORD_PTR stackBase = 0;
    DWORD_PTR textStart = 0, textEnd = 0;
    // Addresses are written as the linker placed them, so that addr2line reads them.
    DWORD_PTR relocation = 0;
    FILE* out = nullptr;
    int frameChain = 0;
    volatile LONG stop = 0;
};

CSampler g_sampler;

bool LooksLikeReturnAddress(DWORD_PTR value)
{
    if (value < g_sampler.textStart + 8 || value >= g_sampler.textEnd)
        return false;
    const unsigned char* p = (const unsigned char*)value;
    if (p[-5] == 0xE8)
        return true;  // call rel32
    if (p[-2] == 0xFF && (p[-1] & 0x38) == 0x10)
        return true;  // call [reg]
    if (p[-3] == 0xFF && (p[-2] & 0x38) == 0x10)
        return true;  // call [reg+disp8]
    if (p[-6] == 0xFF && (p[-5] & 0x38) == 0x10)
        return true;  // call [reg+disp32] / [abs]
    if (p[-7] == 0xFF && (p[-6] & 0x38) == 0x10)
        return true;  // call with SIB and disp32
    if (p[-4] == 0xFF && (p[-3] & 0x38) == 0x10)
        return true;  // call with SIB and disp8
    return false;
}

DWORD WINAPI SamplerThread(void*)
{
    std::vector<DWORD_PTR> copy(1 << 16);
    timeBeginPeriod(1);
    while (!g_sampler.stop) {
        Sleep(1);
        if (SuspendThread(g_sampler.mainThread) == (DWORD)-1)
            break;
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
        size_t words = 0;
        DWORD_PTR eip = 0;
        if (GetThreadContext(g_sampler.mainThread, &context)) {
            eip = context.Eip;
            const DWORD_PTR esp = context.Esp;
            if (esp < g_sampler.stackBase) {
                words = (g_sampler.stackBase - esp) / sizeof(DWORD_PTR);
                if (words > copy.size())
                    words = copy.size();
                memcpy(copy.data(), (const void*)esp, words * sizeof(DWORD_PTR));
            }
        }
        ResumeThread(g_sampler.mainThread);
        char module[MAX_PATH] = "?";
        HMODULE owner = NULL;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               (LPCSTR)eip, &owner)) {
            GetModuleFileNameA(owner, module, MAX_PATH);
        }
        const char* base = strrchr(module, '\\');
        const DWORD_PTR leaf = eip >= g_sampler.textStart && eip < g_sampler.textEnd ? eip - g_sampler.relocation : eip;
        fprintf(g_sampler.out, "%s %lx", base ? base + 1 : module, (unsigned long)leaf);
        if (g_sampler.frameChain) {
            // Built with frame pointers: follow the saved frame pointers from the context's.
            DWORD_PTR frame = context.Ebp;
            const DWORD_PTR low = context.Esp;
            for (int depth = 0; depth < 256 && frame >= low && frame + 8 <= low + words * sizeof(DWORD_PTR);
                 depth++) {
                const DWORD_PTR* slot = &copy[(frame - low) / sizeof(DWORD_PTR)];
                if (LooksLikeReturnAddress(slot[1]))
                    fprintf(g_sampler.out, " %lx", (unsigned long)(slot[1] - g_sampler.relocation));
                if (slot[0] <= frame)
                    break;
                frame = slot[0];
            }
        } else {
            for (size_t i = 0; i < words; i++) {
                if (LooksLikeReturnAddress(copy[i]))
                    fprintf(g_sampler.out, " %lx", (unsigned long)(copy[i] - g_sampler.relocation));
            }
        }
        fputc('\n', g_sampler.out);
    }
    timeEndPeriod(1);
    return 0;
}

struct CSamplerStart {
    CSamplerStart()
    {
        const char* path = getenv("LVBENCH_PROFILE");
        if (!path || !*path)
            return;
        // One file a program: the benchmark and the programs it starts may all be sampled.
        char module[MAX_PATH] = "", file[MAX_PATH * 2];
        GetModuleFileNameA(NULL, module, MAX_PATH);
        const char* name = strrchr(module, '\\') ? strrchr(module, '\\') + 1 : module;
        snprintf(file, sizeof(file), "%s.%s.txt", path, name);
        g_sampler.out = fopen(file, "w");
        g_sampler.frameChain = getenv("LVBENCH_PROFILE_FRAMES") != nullptr;
        if (!g_sampler.out)
            return;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_sampler.mainThread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        NT_TIB* tib = (NT_TIB*)NtCurrentTeb();
        g_sampler.stackBase = (DWORD_PTR)tib->StackBase;
        const BYTE* image = (const BYTE*)GetModuleHandleA(nullptr);
        const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(image + ((const IMAGE_DOS_HEADER*)image)->e_lfanew);
        g_sampler.relocation = (DWORD_PTR)image - nt->OptionalHeader.ImageBase;
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (int i = 0; i < nt->FileHeader.NumberOfSections; i++, section++) {
            if (section->Characteristics & IMAGE_SCN_CNT_CODE) {
                g_sampler.textStart = (DWORD_PTR)image + section->VirtualAddress;
                g_sampler.textEnd = g_sampler.textStart + section->Misc.VirtualSize;
                break;
            }
        }
        CreateThread(NULL, 0, SamplerThread, NULL, 0, NULL);
    }
    ~CSamplerStart()
    {
        if (!g_sampler.out)
            return;
        g_sampler.stop = 1;
        Sleep(20);
        fflush(g_sampler.out);
    }
};

CSamplerStart g_samplerStart;

}  // namespace
