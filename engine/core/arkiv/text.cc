// FixaText, FixaBytes and Omvandla: packing and the cipher applied to a text,
// bytes or to the whole content of a file.
#include <cerrno>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "packning/chiffer.h"
#include "packning/squeeze.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {
namespace {

// Makes `*ut` hold `kalla`, which may already be `*ut`'s own content.
void Lagg(std::string_view kalla, std::string* ut) {
  if (kalla.data() == ut->data() && kalla.size() == ut->size()) return;
  ut->assign(kalla);  // also right when `kalla` lies inside `*ut`
}

// The two sums of actions that are carried out: pack then encipher, and
// its reverse.
constexpr std::int32_t kPackaKryptera = pykTextPacka | pykTextKryptera;
constexpr std::int32_t kDekrypteraPackaUpp =
    pykTextDekryptera | pykTextPackaUpp;
// A file action is the text action of the same cipher step.
constexpr bool SammaVarde(pykFilAction fil, pykTextAction text) {
  return static_cast<std::int32_t>(fil) == static_cast<std::int32_t>(text);
}
static_assert(SammaVarde(pykFilInget, pykTextInget) &&
              SammaVarde(pykFilKryptera, pykTextKryptera) &&
              SammaVarde(pykFilDekryptera, pykTextDekryptera));

// The steps of one action.
struct Steg {
  bool packning = false;  // packs, or unpacks when `bakat`
  bool chiffer = false;   // enciphers, or deciphers when `bakat`
  // Deciphering comes before unpacking, packing before enciphering.
  bool bakat = false;
};

// The steps of `Action`; a value that is none of the actions and none of
// their two sums does nothing.
Steg StegFor(std::int32_t Action) {
  switch (Action) {
    case pykTextPacka:
      return {.packning = true};
    case pykTextPackaUpp:
      return {.packning = true, .bakat = true};
    case pykTextKryptera:
      return {.chiffer = true};
    case pykTextDekryptera:
      return {.chiffer = true, .bakat = true};
    case kPackaKryptera:
      return {.packning = true, .chiffer = true};
    case kDekrypteraPackaUpp:
      return {.packning = true, .chiffer = true, .bakat = true};
    default:
      return {};
  }
}

// Prepares into `*chiffer` the cipher of the keys `nycklar` with the
// caller's password `losenord` (empty for a database file): the master
// password NyckelA, the key NyckelB, and as password NyckelB, NyckelA and
// `losenord` one after the other. Returns 0 or the error.
int ForberedNycklar(const Installningar& nycklar, std::string_view losenord,
                    Chiffer* chiffer) {
  std::string losen = nycklar.NyckelB + nycklar.NyckelA;
  losen += losenord;
  return Chiffer::Forbered(nycklar.NyckelA, nycklar.NyckelB, losen, chiffer);
}

// Applies the steps of `Action` to `kalla` and leaves the result in `*ut`.
// `kalla` may view `*ut` itself, which then changes in place. The content
// is copied only when the first step is the in-place cipher; packing and
// unpacking read `kalla` where it lies. Returns 0 or the error of the failed
// step (`*ut` is then unspecified).
int Transformera(cSQueZe& sqz, const Installningar& nycklar,
                 std::int32_t Action, std::int32_t AntalGgr,
                 const std::string& Lösenord, std::string_view kalla,
                 std::string* ut) {
  const Steg steg = StegFor(Action);
  Chiffer chiffer;
  if (steg.chiffer && AntalGgr > 0) {
    // Every step of one call uses the same keys, so they are prepared once.
    if (const int fel = ForberedNycklar(nycklar, Lösenord, &chiffer)) {
      return fel;
    }
  }
  const std::int32_t ggr = steg.chiffer ? AntalGgr : 0;
  std::int32_t summa = 0;  // the running total of the packer; not checked
  // SQueZe and UNSQueZe read their whole input before they set `*ut`.
  if (steg.bakat) {
    if (ggr > 0) {
      Lagg(kalla, ut);
      for (std::int32_t i = 0; i < ggr; ++i) sqz.Krypt(chiffer, false, ut);
      kalla = *ut;
    }
    if (steg.packning) return sqz.UNSQueZe(kalla, &summa, ut);
    Lagg(kalla, ut);
  } else {
    if (steg.packning) {
      if (const int fel = sqz.SQueZe(kalla, &summa, ut)) return fel;
    } else {
      Lagg(kalla, ut);
    }
    for (std::int32_t i = 0; i < ggr; ++i) sqz.Krypt(chiffer, true, ut);
  }
  return 0;
}

}  // namespace

int ArkivMotor::ForberedChiffer(Chiffer* chiffer) const {
  return ForberedNycklar(installningar_, "", chiffer);
}

int ArkivMotor::KrypteraLosenord(bool kryptera, std::string* losenord) {
  Chiffer chiffer;
  if (const int fel = ForberedChiffer(&chiffer)) return fel;
  Squeeze().Krypt(chiffer, kryptera, losenord);
  return 0;
}

int ArkivMotor::Omforma(std::int32_t Action, std::int32_t AntalGgr,
                        const std::string& Lösenord, std::string* innehall) {
  if (Action == pykFilInget || innehall->empty()) return 0;
  return Omforma(Action, AntalGgr, Lösenord, *innehall, innehall);
}

int ArkivMotor::Omforma(std::int32_t Action, std::int32_t AntalGgr,
                        const std::string& Lösenord, std::string_view kalla,
                        std::string* ut) {
  Squeeze().SattAndning([this] { Tjanster().ProcessEvents(); });
  return Transformera(Squeeze(), Installning(), Action, AntalGgr, Lösenord,
                      kalla, ut);
}

bool ArkivMotor::TransformLosenord(const std::string& utf8, std::string* ut,
                                   bool visa) {
  if (TillCp1252(utf8, ut)) return true;
  Fel(pykFelText,
      "Lösenordet kan inte användas: det innehåller tecken som inte finns "
      "i teckentabellen Windows-1252.",
      MessageIcon::kInformation, visa);
  return false;
}

std::string ArkivMotor::FixaText(const std::string& Text, pykTextAction Action,
                                 const std::string& Lösenord,
                                 std::int32_t KryperaDekrypteraAntalggr,
                                 bool VisaFelMsg) {
  const Anrop anrop(this);
  if (Action == pykTextInget || Text.empty()) return "";
  std::string text;
  if (!TillCp1252(Text, &text)) {
    Fel(pykFelText,
        "Texten kan inte omvandlas: den innehåller tecken som inte finns i "
        "teckentabellen Windows-1252.",
        MessageIcon::kInformation, VisaFelMsg);
    return "";
  }
  // The same steps over the coded bytes; a failure leaves `text` empty.
  FixaBytes(text, Action, &text, Lösenord, KryperaDekrypteraAntalggr,
            VisaFelMsg);
  return FranCp1252(text);
}

bool ArkivMotor::FixaBytes(std::string_view Indata, pykTextAction Action,
                           std::string* Utdata, const std::string& Lösenord,
                           std::int32_t KryperaDekrypteraAntalggr,
                           bool VisaFelMsg) {
  const Anrop anrop(this);
  if (Action == pykTextInget || Indata.empty()) {
    Utdata->clear();
    return true;
  }
  std::string losen;
  if (!TransformLosenord(Lösenord, &losen, VisaFelMsg)) {
    Utdata->clear();
    return false;
  }
  // `Indata` may view `*Utdata`: the transform reads it before it writes.
  const int fel =
      Omforma(Action, KryperaDekrypteraAntalggr, losen, Indata, Utdata);
  if (fel != 0) {
    Utdata->clear();
    OsFel(fel, VisaFelMsg);
    return false;
  }
  return true;
}

std::string ArkivMotor::Omvandla(const std::string& Kalla, std::int32_t Action,
                                 std::int32_t AntalGgr, std::string& TillFil,
                                 bool ArText, const std::string& Lösenord,
                                 bool VisaFelMsg) {
  if (Action == pykTextInget) return "";
  auto visa_fel = [&](int fel) {
    OsFel(fel, VisaFelMsg);
    return std::string();
  };
  // A text is read where it lies; a file's content is read into `innehall`
  // and transformed there.
  std::string innehall;
  std::string_view kalla = Kalla;
  if (!ArText) {
    if (const int fel = LasHelaFilen(Kalla, &innehall)) return visa_fel(fel);
    kalla = innehall;
  }
  if (kalla.empty()) return "";
  if (!ArText && TillFil.empty()) TillFil = Kalla;

  const int fel = Omforma(Action, AntalGgr, Lösenord, kalla, &innehall);
  if (fel != 0) return visa_fel(fel);
  if (ArText) return innehall;

  // The new content goes to a temporary file that replaces the destination
  // only once it is complete, so a failure leaves the destination as it was.
  if (const int skrivfel = ErsattFilSakert(
          TillFil, [&innehall](ByteSanka& ut) { return ut.Skriv(innehall); })) {
    return visa_fel(skrivfel);
  }
  return "";
}

}  // namespace pyssloarkiv
