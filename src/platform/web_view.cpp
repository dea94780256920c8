#include "platform/web_view.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/screen_space.h"
#include "platform/system_services.h"
#include "platform/text_table.h"
#include "platform/world.h"

namespace engine {

// ---------------------------------------------------------------- reading a page

namespace {

char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool startsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - std::min(at, s.size()) < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lowerChar(s[at + i]) != lowerChar(prefix[i])) return false;
    return true;
}

size_t findNoCase(std::string_view s, std::string_view needle, size_t from) {
    for (size_t i = from; i + needle.size() <= s.size(); ++i)
        if (startsWithNoCase(s, i, needle)) return i;
    return std::string_view::npos;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// "#65", "#x41" or a name; false for anything else.
bool decodeReference(std::string_view ref, std::string& out) {
    if (!ref.empty() && ref[0] == '#') {
        bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8) return false;
        std::uint32_t cp = 0;
        for (char c : digits) {
            int d = std::isdigit(static_cast<unsigned char>(c))           ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c)) ? lowerChar(c) - 'a' + 10
                                                                          : -1;
            if (d < 0) return false;
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        appendUtf8(out, cp);
        return true;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> named{
        {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}}};
    for (auto& [name, text] : named)
        if (ref == name) {
            out += text;
            return true;
        }
    return false;
}

std::string decodeEntities(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            size_t semi = s.find(';', i + 1);
            if (semi != std::string_view::npos && semi - i <= 10 &&
                decodeReference(s.substr(i + 1, semi - i - 1), out)) {
                i = semi;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Hard line breaks are "\n"; every other blank counts as a space.
std::string normalizeText(std::string_view raw) {
    std::string out, line;
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) {
            if (!out.empty()) out.push_back('\n');
            out += line;
        }
        line.clear();
    };
    for (char c : raw) {
        if (c == '\n') {
            flush();
        } else if (isBlank(c)) {
            if (!line.empty() && line.back() != ' ') line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    flush();
    return out;
}

std::string oneLine(std::string_view raw) {
    std::string text = normalizeText(raw);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool isBlockTag(std::string_view name) {
    static constexpr std::array<std::string_view, 31> blocks{
        "address", "article", "aside", "blockquote", "body", "br",  "dd",      "div",   "dl", "dt",     "figcaption",
        "figure",  "footer",  "form",  "h1",         "h2",   "h3",  "h4",      "h5",    "h6", "header", "hr",
        "li",      "main",    "nav",   "ol",         "p",    "pre", "section", "table", "tr"};
    return std::find(blocks.begin(), blocks.end(), name) != blocks.end() || name == "ul";
}

// Elements whose contents are not text of the page.
bool isRawTextTag(std::string_view name) {
    return name == "script" || name == "style" || name == "title" || name == "textarea" || name == "noscript";
}

// The value of one attribute of a tag's inside ("a href='x' class=y").
std::string attribute(std::string_view inside, std::string_view wanted) {
    size_t i = 0;
    while (i < inside.size()) {
        while (i < inside.size() && (isBlank(inside[i]) || inside[i] == '/')) ++i;
        size_t nameStart = i;
        while (i < inside.size() && !isBlank(inside[i]) && inside[i] != '=' && inside[i] != '/') ++i;
        std::string_view name = inside.substr(nameStart, i - nameStart);
        while (i < inside.size() && isBlank(inside[i])) ++i;
        std::string_view value;
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            while (i < inside.size() && isBlank(inside[i])) ++i;
            if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
                char quote = inside[i++];
                size_t end = inside.find(quote, i);
                if (end == std::string_view::npos) end = inside.size();
                value = inside.substr(i, end - i);
                i = std::min(end + 1, inside.size());
            } else {
                size_t start = i;
                while (i < inside.size() && !isBlank(inside[i])) ++i;
                value = inside.substr(start, i - start);
            }
        }
        if (name.empty()) {
            ++i;
            continue;
        }
        if (name.size() == wanted.size() && startsWithNoCase(name, 0, wanted)) return decodeEntities(value);
    }
    return {};
}

// One tag from "<" on: its lower-case name, whether it closes, its inside and where it ends.
struct Tag {
    std::string name;
    bool closing = false;
    std::string_view inside;
    size_t end = 0;  // just past ">"
};

bool readTag(std::string_view html, size_t at, Tag& tag) {
    size_t i = at + 1;
    tag.closing = i < html.size() && html[i] == '/';
    if (tag.closing) ++i;
    size_t nameStart = i;
    while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i]))) ++i;
    if (i == nameStart) return false;
    tag.name.clear();
    for (size_t k = nameStart; k < i; ++k) tag.name.push_back(lowerChar(html[k]));
    size_t k = i;
    char quote = 0;
    for (; k < html.size(); ++k) {
        char c = html[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    tag.inside = html.substr(i, k - i);
    tag.end = k < html.size() ? k + 1 : html.size();
    return true;
}

size_t skipPast(std::string_view html, size_t from, std::string_view marker) {
    size_t at = findNoCase(html, marker, from);
    return at == std::string_view::npos ? html.size() : at + marker.size();
}

}  // namespace

WebPage parseWebPage(std::string_view html) {
    WebPage page;
    std::string raw;
    bool inLink = false;
    size_t linkStart = 0;
    std::string linkHref;
    auto appendText = [&](std::string_view text) {
        for (char c : decodeEntities(text)) raw.push_back(isBlank(c) ? ' ' : c);
    };

    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            size_t next = html.find('<', i);
            if (next == std::string_view::npos) next = html.size();
            appendText(html.substr(i, next - i));
            i = next;
            continue;
        }
        if (startsWithNoCase(html, i, "<!--")) {
            i = skipPast(html, i + 4, "-->");
            continue;
        }
        if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
            i = skipPast(html, i, ">");
            continue;
        }
        Tag tag;
        if (!readTag(html, i, tag)) {
            raw.push_back('<');
            ++i;
            continue;
        }
        i = tag.end;
        if (isBlockTag(tag.name)) raw.push_back('\n');
        if (tag.name == "a") {
            if (inLink) {
                page.links.push_back({linkHref, oneLine(std::string_view(raw).substr(linkStart))});
                inLink = false;
            }
            if (!tag.closing) {
                linkHref = attribute(tag.inside, "href");
                inLink = !linkHref.empty();
                linkStart = raw.size();
            }
        }
        if (!tag.closing && isRawTextTag(tag.name)) {
            std::string closer = "</" + tag.name;
            size_t end = findNoCase(html, closer, i);
            if (end == std::string_view::npos) end = html.size();
            if (tag.name == "title" && page.title.empty())
                page.title = oneLine(decodeEntities(html.substr(i, end - i)));
            i = end == html.size() ? end : skipPast(html, end, ">");
        }
    }
    if (inLink) page.links.push_back({linkHref, oneLine(std::string_view(raw).substr(linkStart))});
    page.text = normalizeText(raw);
    return page;
}

std::string resolveLink(const std::string& base, const std::string& href) {
    std::string link = oneLine(href);
    if (startsWithNoCase(link, 0, "http://") || startsWithNoCase(link, 0, "https://")) return link;
    size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos ||
        !(startsWithNoCase(base, 0, "http://") || startsWithNoCase(base, 0, "https://")))
        return {};
    if (link.empty()) return {};
    // Another scheme ("mailto:", "javascript:"): a colon before any path, query or fragment.
    size_t colon = link.find(':');
    if (colon != std::string::npos && colon < link.find_first_of("/?#")) return {};
    if (link.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + link;

    size_t pathStart = base.find('/', schemeEnd + 3);
    std::string origin = pathStart == std::string::npos ? base.substr(0, base.find_first_of("?#", schemeEnd + 3))
                                                        : base.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (link.front() == '#') return origin + path;
    std::string pathOnly = path.substr(0, path.find('?'));
    if (link.front() == '/') return origin + link;
    if (link.front() == '?') return origin + pathOnly + link;
    return origin + pathOnly.substr(0, pathOnly.rfind('/') + 1) + link;
}

// ---------------------------------------------------------------- the view

namespace {
const CodeText kLoading("Loading...");
const CodeText kNotLoaded("The page could not be loaded.");
constexpr float kPad = 16;
constexpr float kTitleHeight = 56;
constexpr float kLinkHeight = 56;
constexpr float kLinkGap = 8;
constexpr size_t kMaxLinks = 3;
constexpr float kBodyShare = 0.4f;
const Color kInk{0.15f, 0.2f, 0.22f, 1};

DrawQuad quadOf(Rect r) { return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}}; }

void addFill(DrawList& out, Rect r, Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.quad = quadOf(r);
    d.color = c;
    out.add(std::move(d));
}

void addText(DrawList& out, Rect r, const std::string& text, float size, int align) {
    if (text.empty()) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.quad = quadOf(r);
    d.color = kInk;
    d.text = text;
    d.fontSize = size;
    d.align = align;
    out.add(std::move(d));
}
}  // namespace

void WebView::loadUrl(const std::string& url) {
    url_ = url;
    page_ = {};
    html_.clear();
    updateSurface();
    status_ = kLoading;
    loading_ = true;
    const int generation = ++generation_;
    Ref<WebView> self = refAs<WebView>();
    HttpClient* http = world().services().http.get();
    if (!http) {
        world().post([self, generation] {
            if (WebView* v = self.get(); v && v->generation_ == generation) v->failed(kNoAnswer, "no HTTP client");
        });
        return;
    }
    http->get(url, timeoutSeconds, [self, generation](HttpResponse r) {
        WebView* v = self.get();
        if (!v || v->generation_ != generation) return;
        if (r.networkError()) v->failed(kNoAnswer, r.error->message());
        else if (r.error) v->failed(r.status, r.error->message());
        else v->finished(r.status, r.body);
    });
}

void WebView::stop() {
    ++generation_;
    if (loading_) status_.clear();
    loading_ = false;
}

void WebView::show() {
    visible_ = true;
    updateSurface();
}

void WebView::hide() {
    visible_ = false;
    updateSurface();
}

void WebView::OnDestroy() {
    visible_ = false;
    updateSurface();
}

void WebView::useSurface(std::unique_ptr<WebViewSurface> surface) {
    surface_ = std::move(surface);
    surfaceChecked_ = true;
    updateSurface();
}

void WebView::updateSurface() {
    if (!surfaceChecked_) {
        surfaceChecked_ = true;
        surface_ = makeWebViewSurface();
    }
    if (!surface_) return;
    if (visible_ && !html_.empty() && gameObject() && isActiveAndEnabled())
        surface_->show(html_, url_, openLinksExternally, toScreenRect(frame()));
    else surface_->hide();
}

void WebView::finished(int status, const std::string& body) {
    loading_ = false;
    page_ = parseWebPage(body);
    html_ = body;
    status_.clear();
    updateSurface();
    const std::string url = url_;  // a listener may load another page
    pageFinished.raise(this, status, url);
}

void WebView::failed(int code, const std::string& message) {
    loading_ = false;
    page_ = {};
    html_.clear();
    status_ = kNotLoaded;
    updateSurface();
    pageError.raise(this, code, message);
}

void WebView::setFrame(Rect frame) {
    frame_ = frame;
    hasFrame_ = true;
    updateSurface();
}

Rect WebView::frame() const { return hasFrame_ ? frame_ : DrawList::quadOf(*gameObject()).bounds(); }

bool WebView::requestClose() {
    if (shouldClose && !shouldClose(this)) return false;
    hide();
    return true;
}

void WebView::openLink(size_t index) {
    if (index >= page_.links.size()) return;
    const std::string& href = page_.links[index].href;
    std::string target = resolveLink(url_, href);
    if (target.empty()) {
        Log::write("web view: not following the link \"" + href + "\" (only http and https links are followed)");
        return;
    }
    if (!openLinksExternally) {
        loadUrl(target);
        return;
    }
    if (SystemServices* system = world().services().system.get()) system->openUrl(target);
    else Log::write("web view: no system browser to open " + target);
}

size_t WebView::shownLinks() const {
    if (loading_ || !status_.empty()) return 0;
    return std::min(page_.links.size(), kMaxLinks);
}

bool WebView::linkRect(size_t index, Rect& out) const {
    const size_t shown = shownLinks();
    if (index >= shown) return false;
    Rect f = frame();
    const float fromBottom = static_cast<float>(shown - 1 - index) * (kLinkHeight + kLinkGap);
    out = {f.x + kPad, f.y + kPad + fromBottom, std::max(0.f, f.w - 2 * kPad), kLinkHeight};
    return true;
}

void WebView::draw(DrawList& out) const {
    if (!visible_) return;
    const Rect f = frame();
    addFill(out, f, Color::white());
    const float titleBottom = f.y + f.h - kPad - kTitleHeight;
    addText(out, {f.x + kPad, titleBottom, f.w - 2 * kPad, kTitleHeight}, page_.title, 30, 1);

    const size_t links = shownLinks();
    const float bodyBottom = f.y + kPad + static_cast<float>(links) * (kLinkHeight + kLinkGap);
    for (size_t i = 0; i < links; ++i) {
        Rect r;
        linkRect(i, r);
        addFill(out, r, {0.78f, 0.9f, 0.98f, 1});
        const std::string& label = page_.links[i].text.empty() ? page_.links[i].href : page_.links[i].text;
        addText(out, r, label, 24, 1);
    }
    // Texts are centred in their rectangle, so the text gets a band just under the title.
    const float bodyTop = titleBottom - kPad;
    const float bodyHeight = std::max(0.f, std::min(bodyTop - bodyBottom, f.h * kBodyShare));
    Rect body{f.x + kPad, bodyTop - bodyHeight, f.w - 2 * kPad, bodyHeight};
    addText(out, body, status_.empty() ? page_.text : shownText(world().services(), status_), 22,
            status_.empty() ? 0 : 1);
}

bool WebView::raycastHit(Vec2 worldPoint) const { return visible_ && frame().contains(worldPoint); }

void WebView::OnPointerClick(const PointerEvent& e) {
    for (size_t i = 0; i < shownLinks(); ++i) {
        Rect r;
        if (linkRect(i, r) && r.contains(e.position)) {
            openLink(i);
            return;
        }
    }
}

namespace {
const ClassRegistration<WebView> reg("WebView", "Component", [](auto& c) {
    c.field("openLinksExternally", &WebView::openLinksExternally);
    c.field("timeoutSeconds", &WebView::timeoutSeconds);
});
}  // namespace

}  // namespace engine
