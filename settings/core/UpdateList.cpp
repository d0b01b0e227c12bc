/*
 * Decides which update the list offers and formats the texts around it. SetUpdUrl fixes the base
 * that UpdListUrl builds on, ReadUpdList fills the shared Upd* offer from a list, and
 * DnlProgressText and DnlProgressRule shape a download's progress from that offer. Each read
 * starts with ClrUpdOffer, so a failed read leaves nothing offered.
 */
#include "settings/core/UpdateList.h"

#include "foundation/Language.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "settings/core/DownloadLabel.h"

#include <optional>

namespace tf {

int16_t GetUpdProd() {
    return UpdTest ? 0 : 2;
}

std::string GetUpdName() {
    return UpdTest ? "_updates_test" : "TessoraineFloss";
}

void SetUpdUrl() {
    UpdBase = SetScheme(UpdSite.empty() ? std::string_view(WebAddress) : std::string_view(UpdSite), true) + "/";
}

std::string UpdListUrl() {
    return UpdBase + "_updates.dat";
}

bool ChkDevPC() {
    return false;
}

bool IsMD5Text(std::string_view text) {
    // Any other length fails, and so do lower-case hex digits.
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

void ClrUpdOffer() {
    UpdSetup.clear();
    UpdMD5.clear();
    UpdSize = 0;
    UpdListRead = false;
}

bool ReadUpdList(BinFile& list) {
    ClrUpdOffer();
    // The last match is taken only once the whole list has been read.
    struct Offer {
        int32_t version = 0, size = 0;
        std::string digest, noteEn, noteFr;
    };
    // Holds the latest matching record; a later match replaces it, so the last one in file order
    // wins even when an earlier one has a higher version.
    std::optional<Offer> offer;
    try {
        const int16_t count = list.int16();
        if (count < 0) throw IoError("negative count");
        for (int i = 0; i < count; ++i) {
            const int16_t product = list.int16();
            Offer rec;
            rec.version = list.int32();
            int extLen = list.int16();
            if (extLen < 0) throw IoError("negative block length");
            // A 40-byte block gives the size, then the digest, with 4 bytes skipped; a 3-byte
            // block is skipped whole and leaves size 0 and no digest.
            if (extLen >= 4) {
                rec.size = list.int32();
                extLen -= 4;
                if (extLen >= 32) {
                    rec.digest = list.fixed(32);
                    extLen -= 32;
                }
            }
            list.skip(size_t(extLen));
            rec.noteEn = TrimStr(GetBinStr(LenStr16, list));
            rec.noteFr = TrimStr(GetBinStr(LenStr16, list));
            // The two further notes are read past so that the next record starts at its first
            // byte.
            SkipBinStr(LenStr16, list);
            SkipBinStr(LenStr16, list);
            // Only a version of five digits reads as one; a longer one would not fit its text.
            if (product == GetUpdProd() && rec.version > PrgVersion && rec.version <= 99999) offer = std::move(rec);
        }
    } catch (const IoError&) {
        // UpdListRead stays false from ClrUpdOffer, and any match found before the error is
        // dropped.
        return false;
    }
    UpdListRead = true;
    if (!offer) return false;
    UpdVer = FmtVer(offer->version);
    UpdSetup = GetUpdName() + "-" + UpdVer + "-setup.exe";
    // A negative size becomes 0, which DnlProgressText takes as unknown.
    UpdSize = offer->size > 0 ? offer->size : 0;
    UpdMD5 = IsMD5Text(offer->digest) ? offer->digest : "";
    UpdNoteEn = offer->noteEn;
    UpdNoteFr = offer->noteFr;
    return true;
}

std::string FmtGrp(int64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    while (!digits.empty()) {
        const size_t take = digits.size() < 3 ? digits.size() : 3;
        // Takes the last three characters each pass: -123456 gives "456 ", then "123 456 ", then
        // "- 123 456 "; the trailing blank goes and the sign is joined, giving "-123 456".
        out.insert(0, digits.substr(digits.size() - take) + " ");
        digits.resize(digits.size() - take);
    }
    if (!out.empty()) out.pop_back();
    // A lone sign is no group of its own: "-1 234", never "- 123".
    if (out.size() > 2 && out[0] == '-' && out[1] == ' ') out.erase(1, 1);
    return out;
}

std::string SetScheme(std::string_view address, bool add) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.substr(0, scheme.size()) == scheme)
            return add ? std::string(address) : std::string(address.substr(scheme.size()));
    }
    return add ? "http://" + std::string(address) : std::string(address);
}

std::string DnlProgressText(int64_t total) {
    if (UpdSize > 0) return GetText(DnlTextId, UpdVer, FmtGrp(total), FmtGrp(UpdSize));
    return GetText(0x100C, {}, FmtGrp(total));
}

bool DnlProgressRule::due(int64_t total, Clock::time_point now) {
    // With size 1000, a total of 57 gives 5 and is due, while 61 gives 6 and is not; the clock is
    // not read here.
    if (m_size > 0) return total * 100 / m_size % 5 == 0;
    if (now - m_noted <= std::chrono::milliseconds(500)) return false;
    // The half second counts from the last text shown, not from the last read.
    m_noted = now;
    return true;
}

void ResetUpdateList() {
    UpdTest = false;
    UpdBase.clear();
    UpdSetup.clear();
    UpdVer.clear();
    UpdSize = 0;
    UpdMD5.clear();
    UpdNoteEn.clear();
    UpdNoteFr.clear();
    UpdListRead = false;
    UpdSite.clear();
}

} // namespace tf
