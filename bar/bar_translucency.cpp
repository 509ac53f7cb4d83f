// The bar's transparency: an alpha and, for skins shaped by magenta beyond their margins, the
// magenta colour key of a layered window; both only where the system has layered windows.
#include "bar/menu_object.h"

#include "skin/skin_data.h"

namespace {

typedef BOOL(WINAPI* SetLayeredProc)(HWND, COLORREF, BYTE, DWORD);

SetLayeredProc LayeredFunction()
{
    // Looked up once; a NULL result is kept too. The pointer may be called only after
    // LoadSetLayeredWindowAttributes has returned nonzero, as UpdateAlpha checks first.
    static SetLayeredProc proc =
        (SetLayeredProc)GetProcAddress(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes");
    return proc;
}

const DWORD LAYERED_STYLE = 0x00080000;  // WS_EX_LAYERED
const DWORD KEY_FLAG = 0x1;              // LWA_COLORKEY
const DWORD ALPHA_FLAG = 0x2;            // LWA_ALPHA

}  // namespace

int CVarnelMenuObject::LoadSetLayeredWindowAttributes() { return LayeredFunction() != NULL; }

int CVarnelMenuObject::GetAlpha()
{
    int v = Alpha;
    // A negative Alpha hands the choice to the skin. Results outside 1-255 become opaque, so an
    // alpha of 0 gives 255 and not an invisible bar.
    if (v < 0)
        v = Skin ? Skin->Alpha : 255;
    return (v <= 0 || v >= 256) ? 255 : v;
}

int CVarnelMenuObject::UpdateAlpha()
{
    if (!LoadSetLayeredWindowAttributes() || !Skin || !Window)
        return 0;
    const RECT& m = Skin->TransparentMargins;
    // One margin other than -1 is enough to rule out the colour key for the whole window.
    const int marginsOnly = Skin->TransparentOnlyInMargins || m.left != -1 || m.top != -1 || m.right != -1 ||
                            m.bottom != -1;
    const int a = GetAlpha();
    if (a == AppliedAlpha && (marginsOnly || ColorKeyActive == (Skin->Shaped ? 1 : 0)))
        return 0;
    AppliedAlpha = a;
    DWORD flags = a < 255 ? ALPHA_FLAG : 0;
    if (!marginsOnly && Skin->Shaped) {
        flags = a < 255 ? (KEY_FLAG | ALPHA_FLAG) : KEY_FLAG;
        ColorKeyActive = 1;
    } else {
        ColorKeyActive = 0;
    }
    const LONG_PTR style = GetWindowLongPtrA(Window, GWL_EXSTYLE);
    // Opaque and without a key, the window needs no layering; the frame and child windows are
    // redrawn with it after the style goes.
    if (!flags) {
        SetWindowLongPtrA(Window, GWL_EXSTYLE, style & ~(LONG_PTR)LAYERED_STYLE);
        RedrawWindow(Window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    } else {
        // The style has to be set first, because the layered call fails on a window without it.
        SetWindowLongPtrA(Window, GWL_EXSTYLE, style | LAYERED_STYLE);
        LayeredFunction()(Window, 0xFF00FF, (BYTE)a, flags);
    }
    return 1;
}
