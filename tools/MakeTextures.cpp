// tf-textures: draws the window textures, woven cloth seen close up, and writes each as a JPEG
// with its colour file (the image's name followed by ".txt"); with a web folder also the two
// pictures of the HTML pages: a pale evenweave tile for their background and the logo, the
// product's name in cross stitches.
//
//   tf-textures <textures folder> [<web folder>]
//
//   tf-textures icons <hicolor folder> <icon name> <size>...
//
// draws the program's icon in each size given (pixels square) into the folder of that size.
//
// Every value comes from fixed seeds, so every build draws the same pictures. Exits with 1 and a
// message on standard error when a file cannot be written.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double Pi = 3.14159265358979323846;

class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [0, 1).
    double next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return double(m_state >> 11) / double(1ull << 53);
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint64_t m_state;
};

// Smooth noise that repeats every `cells` lattice cells in both directions, sampled over [0, 1).
class PeriodicNoise {
public:
    PeriodicNoise(int cells, uint64_t seed) : m_cells(cells), m_values(static_cast<size_t>(cells * cells)) {
        Rng rng(seed);
        for (double& v : m_values) v = rng.next() * 2 - 1;
    }
    double at(double u, double v) const {
        double x = u * m_cells, y = v * m_cells;
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        double fx = smooth(x - x0), fy = smooth(y - y0);
        double a = value(x0, y0), b = value(x0 + 1, y0), c = value(x0, y0 + 1), d = value(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double value(int x, int y) const {
        int wx = ((x % m_cells) + m_cells) % m_cells, wy = ((y % m_cells) + m_cells) % m_cells;
        return m_values[static_cast<size_t>(wy * m_cells + wx)];
    }
    int m_cells;
    std::vector<double> m_values;
};

// How one cloth is woven and lit.
struct Cloth {
    int Width, Height;  // pixels; a multiple of twice the pitch keeps a tiled cloth seamless
    double Pitch;       // pixels from one thread to the next
    double ThreadWidth; // part of the pitch a thread covers; the rest shows the holes
    double Slub;        // how much a thread thickens and thins along its length
    double ToneSpread;  // how much threads differ in tone
    double Striation;   // the fine lines of the plies inside a thread
    double Mottle;      // large soft patches of tone
    double Relief;      // depth of the shading of threads and holes
    double Light;       // a soft fall of light from the top left corner (0 for tiles)
    std::array<int, 3> Colour;
    uint64_t Seed;
};

// Ivory Aida cloth, as the window texture of that name shows it; the icon weaves it at its own size.
constexpr Cloth Aida{960, 720, 9.0, 0.8, 0.04, 0.015, 0.1, 0.02, 0.14, 0.05, {248, 242, 228}, 23};

// Thickness variation along one thread, repeating over the cloth's length.
struct Slubs {
    std::array<double, 3> Amp, Cycles, Phase;
    double at(double t) const { // t in [0, 1)
        double s = 0;
        for (size_t k = 0; k < 3; ++k) s += Amp[k] * std::sin(2 * Pi * (Cycles[k] * t) + Phase[k]);
        return s;
    }
};

Slubs makeSlubs(Rng& rng) {
    Slubs s{};
    static const double cycles[3] = {2, 5, 11};
    for (size_t k = 0; k < 3; ++k) {
        s.Amp[k] = rng.between(0.2, 1.0) / double(k + 1);
        s.Cycles[k] = cycles[k] + std::floor(rng.between(0, 3));
        s.Phase[k] = rng.between(0, 2 * Pi);
    }
    return s;
}

// Light across a round thread, a from -1 to 1.
double across(double a) {
    return std::sqrt(std::max(0.0, 1 - a * a));
}

QImage weave(const Cloth& c) {
    Rng rng(c.Seed);
    int warps = int(std::lround(c.Width / c.Pitch)), wefts = int(std::lround(c.Height / c.Pitch));
    std::vector<Slubs> warpSlubs, weftSlubs;
    std::vector<double> warpTone, weftTone;
    for (int i = 0; i < warps; ++i) {
        warpSlubs.push_back(makeSlubs(rng));
        warpTone.push_back(rng.between(-1, 1));
    }
    for (int j = 0; j < wefts; ++j) {
        weftSlubs.push_back(makeSlubs(rng));
        weftTone.push_back(rng.between(-1, 1));
    }
    PeriodicNoise mottle(6, c.Seed + 1), fibres(64, c.Seed + 2);

    // Brightness of the cloth at a point, about 1 on a thread's crown.
    auto shade = [&](double x, double y) {
        int i = int(std::floor(x / c.Pitch)) % warps, j = int(std::floor(y / c.Pitch)) % wefts;
        double u = x / c.Pitch - std::floor(x / c.Pitch), v = y / c.Pitch - std::floor(y / c.Pitch);
        double warpW = c.ThreadWidth * (1 + c.Slub * warpSlubs[size_t(i)].at(y / c.Height));
        double weftW = c.ThreadWidth * (1 + c.Slub * weftSlubs[size_t(j)].at(x / c.Width));
        double a = (u - 0.5) / (warpW / 2), b = (v - 0.5) / (weftW / 2);
        bool inWarp = std::abs(a) < 1, inWeft = std::abs(b) < 1;
        bool warpOver = (i + j) % 2 == 0;
        double striation = 1 - c.Striation * (0.5 + 0.5 * std::cos(2 * Pi * 1.5 * (inWarp && warpOver ? a : b)));
        if (inWarp && (warpOver || !inWeft)) {
            // The thread bows up in the middle of its crossing and dips where it passes under.
            double along = warpOver ? 0.85 + 0.15 * std::sin(Pi * v) : 0.8;
            return (1 - c.Relief * (1 - across(a))) * along * striation * (1 + c.ToneSpread * warpTone[size_t(i)]);
        }
        if (inWeft) {
            double along = !warpOver ? 0.85 + 0.15 * std::sin(Pi * u) : 0.8;
            return (1 - c.Relief * (1 - across(b))) * along * striation * (1 + c.ToneSpread * weftTone[size_t(j)]);
        }
        return 1 - 1.6 * c.Relief; // a hole between the threads
    };

    QImage img(c.Width, c.Height, QImage::Format_RGB32);
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            double sum = 0;
            for (int s = 0; s < 4; ++s) sum += shade(x + 0.25 + 0.5 * (s % 2), y + 0.25 + 0.5 * (s / 2));
            double u = double(x) / c.Width, v = double(y) / c.Height;
            double tone = sum / 4;
            tone *= 1 + c.Mottle * mottle.at(u, v) + 0.03 * fibres.at(u, v);
            tone *= 1 - c.Light * (0.5 * (u + v));
            int rgb[3];
            for (int k = 0; k < 3; ++k) rgb[k] = std::clamp(int(std::lround(c.Colour[size_t(k)] * tone)), 0, 255);
            img.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return img;
}

struct Texture {
    const char* Name;
    Cloth Look;
    std::vector<std::string> ColourFile; // lines
};

bool writeTexture(const fs::path& dir, const Texture& t) {
    QImage img = weave(t.Look);
    fs::path image = dir / t.Name;
    QImageWriter writer(QString::fromStdString(image.string()), "jpeg");
    writer.setQuality(92);
    if (!writer.write(img)) {
        std::fprintf(stderr, "tf-textures: cannot write %s: %s\n", image.c_str(),
                     writer.errorString().toLocal8Bit().constData());
        return false;
    }
    fs::path colours = dir / (std::string(t.Name) + ".txt");
    std::ofstream out(colours, std::ios::binary | std::ios::trunc);
    for (const std::string& line : t.ColourFile) out << line << "\r\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "tf-textures: cannot write %s\n", colours.c_str());
        return false;
    }
    return true;
}

// The letters of the logo in a 5 x 7 pixel font of our own ("#" a stitch), so that every build
// draws the same logo whatever fonts the machine has.
struct Glyph {
    char Letter;
    const char* Rows[7];
};
const Glyph LogoFont[] = {
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
};

const Glyph* glyphOf(char c) {
    for (const Glyph& g : LogoFont)
        if (g.Letter == c) return &g;
    return nullptr;
}

// One cross stitch in a cell of `size` pixels: the bottom leg, then the top leg over it, lighter.
void crossStitch(QPainter& p, double x, double y, double size, const QColor& thread) {
    const double m = size * 0.16;
    QPen pen(thread.darker(118), size * 0.3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(x + m, y + size - m), QPointF(x + size - m, y + m));
    pen.setColor(thread);
    p.setPen(pen);
    p.drawLine(QPointF(x + m, y + m), QPointF(x + size - m, y + size - m));
    // The sheen along the top leg.
    pen.setColor(thread.lighter(135));
    pen.setWidthF(size * 0.08);
    p.setPen(pen);
    p.drawLine(QPointF(x + m * 1.6, y + m * 1.2), QPointF(x + size - m * 1.4, y + size - m * 1.8));
}

// The product's name on two lines, each letter a block of cross stitches, on a transparent ground.
QImage drawLogo() {
    constexpr int Width = 640, Height = 141, Cell = 8;
    const char* lines[] = {"Tessoraine", "Floss"};
    const QColor threads[] = {QColor(150, 38, 72), QColor(62, 110, 84)};
    QImage img(Width, Height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int textH = (7 + 2 + 7) * Cell;
    for (int line = 0; line < 2; ++line) {
        const std::string text = lines[line];
        const int cells = int(text.size()) * 6 - 1;
        const int left = (Width - cells * Cell) / 2;
        const int top = (Height - textH) / 2 + line * 9 * Cell;
        for (size_t k = 0; k < text.size(); ++k) {
            const Glyph* g = glyphOf(text[k]);
            if (!g) continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (g->Rows[r][c] == '#')
                        crossStitch(p, left + (int(k) * 6 + c) * Cell, top + r * Cell, Cell, threads[line]);
        }
    }
    p.end();
    return img;
}

bool writePng(const QImage& img, const fs::path& file) {
    QImageWriter writer(QString::fromStdString(file.string()), "png");
    if (writer.write(img)) return true;
    std::fprintf(stderr, "tf-textures: cannot write %s: %s\n", file.c_str(),
                 writer.errorString().toLocal8Bit().constData());
    return false;
}

bool writeWebPictures(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Pale enough for black text at any place; a multiple of twice the pitch, so it tiles.
    const Cloth tile{128, 128, 4.0, 0.86, 0.1, 0.02, 0.03, 0.02, 0.05, 0.0, {250, 248, 240}, 51};
    return writePng(weave(tile), dir / "background.png") && writePng(drawLogo(), dir / "logo.png");
}

// The program's icon at `size` pixels square: a heart of cross stitches on a square of Aida with
// rounded corners, its left half in one thread and its right half in the equivalent of another
// brand. Each size is drawn for itself, so that the stitches keep whole pixels: below 5 pixels a
// stitch is a filled square, and the small sizes show plain cloth instead of its weave.
QImage drawIcon(int size) {
    static const char* heart[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
    constexpr int Cols = 7, Rows = 6;
    const int cell = std::max(2, int(size * 0.78 / Cols));
    const QColor threads[] = {QColor(150, 38, 72), QColor(196, 68, 96)};

    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = size < 32 ? 0.5 : size / 32.0;
    QPainterPath square;
    square.addRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.18, size * 0.18);
    if (size >= 48) {
        Cloth aida = Aida;
        aida.Width = aida.Height = size;
        aida.Pitch = cell;
        p.fillPath(square, QBrush(weave(aida)));
    } else {
        p.fillPath(square, QColor(244, 238, 222));
    }
    p.setPen(QPen(QColor(150, 140, 120), std::max(1.0, size / 64.0)));
    p.drawPath(square);

    const int left = (size - Cols * cell) / 2, top = (size - Rows * cell + cell / 2) / 2;
    p.setRenderHint(QPainter::Antialiasing, cell >= 5);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            if (heart[r][c] != '#') continue;
            const QColor& thread = threads[c < Cols / 2 ? 0 : 1];
            const int x = left + c * cell, y = top + r * cell;
            if (cell >= 5)
                crossStitch(p, x, y, cell, thread);
            else
                p.fillRect(x, y, cell, cell, thread);
        }
    p.end();
    return img;
}

// The icon in each of `sizes`: <folder>/<N>x<N>/apps/<name>.png.
bool writeIcons(const fs::path& dir, const std::string& name, const std::vector<int>& sizes) {
    for (int size : sizes) {
        const fs::path apps = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(apps, ec);
        if (!writePng(drawIcon(size), apps / (name + ".png"))) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: tf-textures <textures folder> [<web folder>] | icons <folder> <name> <size>...\n";
    if (argc >= 5 && std::string(argv[1]) == "icons") {
        std::vector<int> sizes;
        for (int i = 4; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (size < 1 || size > 1024) {
                std::fputs(usage, stderr);
                return 2;
            }
            sizes.push_back(size);
        }
        return writeIcons(argv[2], argv[3], sizes) ? 0 : 1;
    }
    if (argc != 2 && argc != 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);

    // Colours in the colour files are hexadecimal BBGGRR.
    const std::vector<Texture> textures = {
        {"_Default.jpg",
         {256, 256, 4.0, 0.9, 0.45, 0.05, 0.05, 0.03, 0.12, 0.0, {232, 220, 197}, 11},
         {"; Natural flax linen; tiled across the window.",
          "; No colours here: the lists keep the desktop's colours unless the colour option is on.", "METHOD=0"}},
        {"Aida.jpg",
         Aida,
         {"; Ivory Aida cloth; cropped to the window's shape and stretched.", "METHOD=1", "BACKCOLOR=E8F2F8",
          "FORECOLOR=28384A", "GREYCOLOR=788A96"}},
        {"Evenweave.jpg",
         {800, 600, 3.5, 0.82, 0.12, 0.03, 0.04, 0.03, 0.2, 0.08, {214, 224, 204}, 37},
         {"; Sage evenweave in soft light; stretched over the whole window.", "METHOD=2", "BACKCOLOR=E4EEEA",
          "FORECOLOR=323E2C", "GREYCOLOR=808E80"}},
    };
    for (const Texture& t : textures)
        if (!writeTexture(dir, t)) return 1;
    if (argc == 3 && !writeWebPictures(argv[2])) return 1;
    return 0;
}
