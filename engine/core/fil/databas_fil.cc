#include "fil/databas_fil.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// --- Writing ---

class Skrivare {
 public:
  explicit Skrivare(ByteSanka& ut) : ut_(ut) {}

  bool U16(std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    return ut_.Skriv(b, 2);
  }
  bool I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {
        static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
        static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    return ut_.Skriv(b, 4);
  }
  bool Bool(bool v) { return U16(v ? 0xFFFF : 0); }
  // A text of at most kLangstaText bytes (checked by the caller).
  bool Text(std::string_view s) {
    return U16(static_cast<std::uint16_t>(s.size())) && ut_.Skriv(s);
  }
  // An array header: unallocated, or one dimension of n elements from 0.
  bool Matris(bool allokerad, std::size_t n) {
    if (!allokerad) return U16(0);
    return U16(1) && I32(static_cast<std::int32_t>(n)) && I32(0);
  }

 private:
  ByteSanka& ut_;
};

bool ForLang(std::string_view s) { return s.size() > kLangstaText; }

// Returns a description of the first text of `db` that the format cannot
// hold, or "" when every text fits.
std::string ForstaOgiltigaText(const Databas& db, const std::string& filnamn) {
  if (ForLang(filnamn)) return "filnamnet";
  if (ForLang(db.Signatur)) return "signaturen";
  if (ForLang(db.Losenord)) return "lösenordet";
  if (ForLang(db.Reserv)) return "reservfältet";
  if (!db.Tabeller) return "";
  for (const Tabell& t : *db.Tabeller) {
    const std::string tabell =
        "tabellen '" + FranCp1252(t.Namn.substr(0, 100)) + "'";
    if (ForLang(t.Namn)) return "namnet på " + tabell;
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      // Values cannot exceed the limit: a Kolumn holds none longer.
      if (ForLang(f.Namn)) return "ett fältnamn i " + tabell;
    }
  }
  return "";
}

// --- Reading ---

class Lasare {
 public:
  // `kopierare` (may be null) shares the copying of values.
  Lasare(ByteKalla& in, Kolumn::Kopierare* kopierare)
      : in_(in), kopierare_(kopierare) {}

  bool U16(std::uint16_t* v) {
    const auto* b = reinterpret_cast<const unsigned char*>(in_.Ta(2));
    if (!b) return false;
    *v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool I32(std::int32_t* v) {
    const auto* b = reinterpret_cast<const unsigned char*>(in_.Ta(4));
    if (!b) return false;
    *v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) |
                                   (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
    return true;
  }
  bool Bool(bool* v) {
    std::uint16_t u;
    if (!U16(&u)) return false;
    *v = u != 0;
    return true;
  }
  bool Text(std::string* s) {
    std::string_view v;
    if (!Text(&v)) return false;
    s->assign(v);
    return true;
  }
  // A text viewed in the source's buffer, valid until the next read.
  bool Text(std::string_view* s) {
    std::uint16_t n;
    if (!U16(&n)) return false;
    const char* p = in_.Ta(n);
    if (!p) return false;
    *s = std::string_view(p, n);
    return true;
  }
  // Reads an array header. `*allokerad` false for D = 0. The element count
  // must fit in the remaining bytes at `min_storlek` bytes an element.
  bool Matris(bool* allokerad, std::size_t* n, std::size_t min_storlek) {
    std::uint16_t d;
    if (!U16(&d)) return false;
    if (d == 0) {
      *allokerad = false;
      *n = 0;
      return true;
    }
    std::int32_t c, l;
    if (d != 1 || !I32(&c) || !I32(&l) || c < 0) return false;
    if (static_cast<std::uint64_t>(c) * min_storlek > in_.Kvar()) return false;
    *allokerad = true;
    *n = static_cast<std::size_t>(c);
    return true;
  }
  // Reads n values in the file's layout straight into the chunks of `k`,
  // as many at a time as the source holds whole.
  bool Varden(Kolumn* k) {
    bool allokerad;
    std::size_t n;
    if (!Matris(&allokerad, &n, 2)) return false;
    if (!allokerad) return true;
    k->AndraStorlek(0);
    while (n > 0) {
      std::size_t antal;
      const std::size_t las =
          k->LaggTillFilbytes(in_.Titta(kFilBuffert), n, &antal, kopierare_);
      if (las == 0) return false;  // the data ends inside a value
      in_.Hoppa(las);
      n -= antal;
    }
    return true;
  }

 private:
  ByteKalla& in_;
  Kolumn::Kopierare* kopierare_;
};

// From this many bytes on, a second core copies values while the first one
// reads (a thread costs about as much as copying some 100 KiB).
constexpr std::uint64_t kTvaKarnorFran = 2 << 20;

}  // namespace

bool SkrivDatabas(const Databas& db, ByteSanka& ut, std::string* fel) {
  // Characters the code page lacks become "?": readers never use the path.
  const std::string filnamn = TillCp1252Ungefar(db.Filnamn);
  *fel = ForstaOgiltigaText(db, filnamn);
  if (!fel->empty()) return false;
  Skrivare s(ut);
  const std::size_t antal = db.Tabeller ? db.Tabeller->size() : 0;
  if (!(s.Text(db.Signatur) && s.Text(filnamn) &&
        s.I32(static_cast<std::int32_t>(antal)) && s.Bool(db.Andrad) &&
        s.Bool(db.Skrivskyddad) && s.Text(db.Losenord) && s.Text(db.Reserv) &&
        s.Matris(db.Tabeller.has_value(), antal))) {
    return false;
  }
  if (!db.Tabeller) return true;
  for (const Tabell& t : *db.Tabeller) {
    const std::size_t nf = t.Falten ? t.Falten->size() : 0;
    if (!(s.Text(t.Namn) && s.I32(static_cast<std::int32_t>(nf)) &&
          s.Matris(t.Falten.has_value(), nf))) {
      return false;
    }
    if (t.Falten) {
      for (const Falt& f : *t.Falten) {
        const Kolumn& k = f.Varden;
        if (!(s.Text(f.Namn) && s.Matris(k.Allokerad(), k.Antal()))) {
          return false;
        }
        // The chunks hold the values in the file's layout.
        if (!k.BesokFilbytes(
                [&ut](std::string_view b) { return ut.Skriv(b); })) {
          return false;
        }
      }
    }
    if (!s.Bool(t.Tom)) return false;
  }
  return true;
}

LasUtfall LasDatabasPost(ByteKalla& in, Databas* db) {
  const std::unique_ptr<Kolumn::Kopierare> kopierare =
      in.Kvar() >= kTvaKarnorFran ? Kolumn::Kopierare::OmTvaKarnor() : nullptr;
  Lasare l(in, kopierare.get());
  Databas ny;
  auto utfall = [&in] {
    return in.OsFel() != 0 ? LasUtfall::kLasFel : LasUtfall::kOgiltigt;
  };
  try {
    std::string filnamn;
    std::int32_t antal;
    bool allokerad;
    std::size_t n;
    if (!(l.Text(&ny.Signatur) && l.Text(&filnamn) && l.I32(&antal) &&
          l.Bool(&ny.Andrad) && l.Bool(&ny.Skrivskyddad) &&
          l.Text(&ny.Losenord) && l.Text(&ny.Reserv) &&
          l.Matris(&allokerad, &n, 10))) {
      return utfall();
    }
    ny.Filnamn = FranCp1252(filnamn);
    if (allokerad) {
      ny.Tabeller.emplace();
      ny.Tabeller->reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        Tabell& t = ny.Tabeller->emplace_back();
        std::int32_t antal_falt;
        bool falt_allokerade;
        std::size_t nf;
        if (!(l.Text(&t.Namn) && l.I32(&antal_falt) &&
              l.Matris(&falt_allokerade, &nf, 4))) {
          return utfall();
        }
        if (falt_allokerade) {
          t.Falten.emplace();
          t.Falten->reserve(nf);
          for (std::size_t j = 0; j < nf; ++j) {
            Falt& f = t.Falten->emplace_back();
            if (!(l.Text(&f.Namn) && l.Varden(&f.Varden))) return utfall();
          }
        }
        t.AntalFalt = static_cast<std::int32_t>(nf);
        if (!l.Bool(&t.Tom)) return utfall();
      }
    }
    ny.AntalTabeller = static_cast<std::int32_t>(n);
  } catch (const std::bad_alloc&) {
    // Nothing is allocated that the remaining bytes cannot fill, so this is
    // the memory, not the file.
    return LasUtfall::kSlutPaMinne;
  }
  *db = std::move(ny);
  return LasUtfall::kOk;
}

}  // namespace pyssloarkiv
