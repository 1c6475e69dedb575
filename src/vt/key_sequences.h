#ifndef ASTAVOLTRIX_VT_KEY_SEQUENCES_H_
#define ASTAVOLTRIX_VT_KEY_SEQUENCES_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vt/key_decoder.h"
#include "vt/pc_keys.h"

// What the parameters and final bytes of a terminal's sequences mean: the
// letter, tilde, keypad and code-point keys of xterm, VT220, rxvt, the Linux
// console and the kitty keyboard protocol.
namespace vt {

// Parameters: fields split by ';', subfields by ':'. An empty number is -1.
struct Params {
  static constexpr int kFields = 8;
  static constexpr int kSubfields = 8;
  std::array<std::array<int, kSubfields>, kFields> value{};
  std::array<int, kFields> subfields{};
  int fields = 0;

  int Get(int field, int sub, int fallback) const {
    if (field >= fields || sub >= subfields[field]) return fallback;
    const int v = value[field][sub];
    return v < 0 ? fallback : v;
  }
  bool Has(int field, int sub) const { return Get(field, sub, -1) >= 0; }
};


// False for a byte that is no parameter (an intermediate byte).
//   ParseParams("1;5:3", p) -> p.Get(1, 1, 0) == 3
bool ParseParams(std::string_view text, Params& p);

// The modifiers of a legacy sequence (CSI 1;5A, CSI 3;5~, with kitty also
// CSI 1;5:1A) and whether it reports a release, which is not a key-down.
bool IsRelease(const Params& p);
Mods LegacyMods(const Params& p);

// A keypad key of the kitty protocol or the application keypad.
struct KeypadKey {
  char character;  // 0: a navigation key
  std::uint8_t scan;
  Named named;
};

InputEvent KeypadEvent(const KeypadKey& k, Mods mods);
// Esc O p .. Esc O y and the operators of the application keypad.
std::optional<KeypadKey> ApplicationKeypad(char final);
// The letter-final keys (CSI A, CSI 1;5A, SS3 A).
std::optional<Named> LetterKey(char final);

// CSI n ~ of VT220, xterm, rxvt and the Linux console.
struct TildeKey {
  int number;
  Named named;
  bool shift;
};

const TildeKey* TildeKeyOf(int n);

// A key given by its code point and modifiers (kitty's CSI u, xterm's
// modifyOtherKeys); text: the parameters with kitty's associated text.
void CodePointKey(int code, int shifted, Mods mods, const Params* text,
                  std::vector<InputEvent>& events);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_KEY_SEQUENCES_H_
