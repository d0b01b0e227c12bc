#pragma once
// The update list and the offer it makes, without any transfer: the reader of "_updates.dat", the
// names and addresses of the check, and the texts and rhythm of the download's progress.
//
// "_updates.dat" is little-endian: a 16-bit count, then per record a 16-bit product code (2 this
// program, 0 the test release), a 32-bit version of five decimal digits, a 16-bit extension length
// with its block (a 32-bit setup size when it has 4 bytes or more, then the setup's MD5 digest as
// 32 characters when 32 bytes or more remain), and four notes as Str16 (English, French, two
// skipped). The last record of our product newer than this program makes the offer.

#include "foundation/BinaryIo.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// What became of a downloaded setup once its digest was checked (KeepSetup, settings/Update.h).
struct SetupKept {
    bool Verified = false;      // its digest was the list's; false: it was refused
    std::filesystem::path Path; // the copy in the downloads folder; empty when there is none
    std::filesystem::path Dir;  // the downloads folder it was meant for (set once it is verified)
};

// The test mode of the debugging dialog: the check looks for the test release. Lasts until the
// program ends; never stored.
inline bool UpdTest = false;
// The base address of the list and the setups ("http://host/"), set at every check.
inline std::string UpdBase;
// The offer: the setup's file name ("" = nothing offered), its version as text ("1.15.00"), its
// size in bytes (0 = unknown), its digest (32 upper-case hex digits, "" = none) and its notes.
inline std::string UpdSetup;
inline std::string UpdVer;
inline int64_t UpdSize = 0;
inline std::string UpdMD5;
inline std::string UpdNoteEn;
inline std::string UpdNoteFr;
// The last check or ReadUpdList read a whole list (false: the check could not be made).
inline bool UpdListRead = false;

// The site the check asks when set (tests point it at a local server); empty: the product's web
// address.
inline std::string UpdSite;

// The largest update list read, and the largest setup taken when the list gives no size.
inline constexpr int64_t UpdListMax = 1 << 20;
inline constexpr int64_t UpdSetupMax = int64_t(256) << 20;

// The product code looked for: 2, or 0 in test mode.
int16_t GetUpdProd();
// The base name of the setup: "TessoraineFloss", or "_updates_test" in test mode.
std::string GetUpdName();
// Sets UpdBase from UpdSite or the product's web address, with "http://" when it has no scheme.
void SetUpdUrl();
// The address of the update list under UpdBase.
std::string UpdListUrl();
// Whether this is the developer's machine; never on this platform.
bool ChkDevPC();

// Withdraws the offer (setup, digest, size) and forgets that a list was read, as every check
// does first; UpdVer and the notes keep their values.
void ClrUpdOffer();
// Reads the list and makes the offer (UpdSetup, UpdVer, UpdSize, UpdMD5 and the notes) from the
// last matching record. A record with a negative length or cut short makes the whole list
// unreadable: false, and nothing is offered. A version that is not of five digits is passed over,
// a digest that is not 32 upper-case hex digits is none, a negative size is unknown (0). UpdVer
// and the notes keep their values when nothing is offered. True when a setup is offered.
bool ReadUpdList(BinFile& list);
// Whether a text is a digest as the list must give it: 32 upper-case hex digits.
bool IsMD5Text(std::string_view text);

// Decimal digits in groups of three, one blank between groups: 1234567 is "1 234 567", -1234 is
// "-1 234".
std::string FmtGrp(int64_t n);
// With add: an address beginning with "http://" or "https://" as it stands, any other with
// "http://" in front. Without: a leading "http://" or "https://" removed. Case-sensitive.
std::string SetScheme(std::string_view address, bool add);

// The progress text of a download that has `total` bytes so far: with a known UpdSize "Downloading
// version UpdVer: total of UpdSize bytes" (text DnlTextId), else "Downloading: total bytes"
// (text 0x100C).
std::string DnlProgressText(int64_t total);

// When a download writes its progress text. With a known size: after every read that leaves the
// whole percentage total x 100 / size at a multiple of 5. With an unknown size: when more than
// half a second has passed since the start or the last text.
class DnlProgressRule {
public:
    using Clock = std::chrono::steady_clock;
    DnlProgressRule(int64_t size, Clock::time_point start) : m_size(size), m_noted(start) {}
    // Whether the text is due after a read that brought the total to `total` at time `now`.
    bool due(int64_t total, Clock::time_point now);

private:
    int64_t m_size;
    Clock::time_point m_noted;
};

// Empties the offer, the base address, the site and the test mode (for tests).
void ResetUpdateList();

} // namespace tf
