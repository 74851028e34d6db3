#include "tests/class_report/html_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

const std::set<std::string> kVoid = {"meta", "br", "hr", "img", "input", "link"};
const std::set<std::string> kKnown = {
    "html", "head", "meta", "title", "style", "body", "header", "main", "section", "h1", "h2", "h3", "p", "code",
    "div", "ul", "li", "table", "thead", "tbody", "tr", "th", "td", "button", "a", "script",
    // inline SVG
    "svg", "text", "line", "polyline", "circle", "rect", "title"};
// Elements whose content is raw text up to their end tag.
const std::set<std::string> kRawText = {"style", "script"};
const std::set<std::string> kEntities = {"amp", "lt", "gt", "quot", "#39"};

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

class Parser {
 public:
  explicit Parser(const std::string& page) : s_(page) {}

  HtmlDocument Run() {
    const std::string doctype = "<!DOCTYPE html>";
    if (s_.compare(0, doctype.size(), doctype) != 0) Problem("no <!DOCTYPE html> first");
    else i_ = doctype.size();
    int current = -1;
    while (i_ < s_.size()) {
      if (s_[i_] != '<') {
        Text(current);
        continue;
      }
      if (s_.compare(i_, 2, "</") == 0) {
        i_ += 2;
        const std::string name = Name();
        if (s_[i_] != '>') Problem("bad end tag </" + name);
        ++i_;
        if (current < 0 || d_.elements[current].name != name) {
          Problem("</" + name + "> closes " + (current < 0 ? std::string("nothing") : d_.elements[current].name));
          return d_;
        }
        current = d_.elements[current].parent;
        continue;
      }
      ++i_;
      HtmlElement e;
      e.name = Name();
      if (e.name.empty()) {
        Problem("raw < in text");
        continue;
      }
      if (!kKnown.count(e.name)) Problem("unknown element <" + e.name + ">");
      bool selfClosed = false;
      while (i_ < s_.size() && s_[i_] != '>') {
        if (s_[i_] == ' ') {
          ++i_;
          continue;
        }
        if (s_.compare(i_, 2, "/>") == 0) {
          selfClosed = true;
          ++i_;
          break;
        }
        const std::string attr = Name();
        if (attr.empty()) {
          Problem("bad attribute in <" + e.name + ">");
          return d_;
        }
        if (s_[i_] != '=' || s_[i_ + 1] != '"') {
          Problem("unquoted attribute " + attr + " in <" + e.name + ">");
          return d_;
        }
        i_ += 2;
        const size_t end = s_.find('"', i_);
        const std::string value = s_.substr(i_, end - i_);
        if (value.find('<') != std::string::npos) Problem("< in attribute " + attr);
        CheckEntities(value);
        if (e.attributes.count(attr)) Problem("doubled attribute " + attr);
        e.attributes[attr] = value;
        i_ = end + 1;
      }
      ++i_;  // '>'
      if (selfClosed && e.name != "line" && e.name != "circle" && e.name != "polyline")
        Problem("self-closed <" + e.name + ">");
      e.parent = current;
      const int index = static_cast<int>(d_.elements.size());
      if (current >= 0) d_.elements[current].children.push_back(index);
      else if (index != 0) Problem("a second root element <" + e.name + ">");
      const std::string name = e.name;
      d_.elements.push_back(std::move(e));
      if (kVoid.count(name) || selfClosed) continue;
      if (kRawText.count(name)) {
        const size_t end = s_.find("</" + name + ">", i_);
        if (end == std::string::npos) {
          Problem("unclosed <" + name + ">");
          return d_;
        }
        d_.elements[index].text = s_.substr(i_, end - i_);
        i_ = end + name.size() + 3;
        continue;
      }
      current = index;
    }
    if (current >= 0) Problem("unclosed <" + d_.elements[current].name + ">");
    return d_;
  }

 private:
  void Problem(const std::string& what) {
    const size_t line = static_cast<size_t>(std::count(s_.begin(), s_.begin() + static_cast<long>(std::min(i_, s_.size())), '\n')) + 1;
    d_.problems.push_back("line " + std::to_string(line) + ": " + what);
  }

  std::string Name() {
    const size_t from = i_;
    while (i_ < s_.size() && NameChar(s_[i_])) ++i_;
    return s_.substr(from, i_ - from);
  }

  void CheckEntities(const std::string& text) {
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
      const size_t semi = text.find(';', at);
      if (semi == std::string::npos || !kEntities.count(text.substr(at + 1, semi - at - 1)))
        Problem("raw & or unknown entity: " + text.substr(at, 8));
    }
  }

  void Text(int current) {
    const size_t end = std::min(s_.find('<', i_), s_.size());
    const std::string text = s_.substr(i_, end - i_);
    CheckEntities(text);
    if (current >= 0) d_.elements[current].text += text;
    else if (text.find_first_not_of(" \r\n\t") != std::string::npos) Problem("text outside <html>");
    i_ = end;
  }

  const std::string& s_;
  size_t i_ = 0;
  HtmlDocument d_;
};

}  // namespace

HtmlDocument ParseHtml(const std::string& page) {
  HtmlDocument d = Parser(page).Run();
  if (d.elements.empty() || d.elements[0].name != "html") {
    d.problems.push_back("no <html> root");
    return d;
  }
  // head with a title and a charset first, then body; ids unique, every
  // fragment link pointing at one.
  const HtmlElement& root = d.elements[0];
  if (root.children.size() != 2 || d.elements[root.children[0]].name != "head" ||
      d.elements[root.children[1]].name != "body")
    d.problems.push_back("<html> does not hold <head> then <body>");
  if (Find(d, 0, "title").empty()) d.problems.push_back("no <title>");
  std::set<std::string> ids;
  for (const HtmlElement& e : d.elements) {
    const auto id = e.attributes.find("id");
    if (id != e.attributes.end() && !ids.insert(id->second).second) d.problems.push_back("doubled id " + id->second);
  }
  for (const HtmlElement& e : d.elements) {
    const auto href = e.attributes.find("href");
    if (href != e.attributes.end() && (href->second.empty() || href->second[0] != '#' || !ids.count(href->second.substr(1))))
      d.problems.push_back("link to nowhere: " + (href == e.attributes.end() ? "" : href->second));
  }
  return d;
}

bool HasClass(const HtmlElement& e, const std::string& word) {
  const auto c = e.attributes.find("class");
  if (c == e.attributes.end()) return false;
  std::istringstream words(c->second);
  for (std::string w; words >> w;)
    if (w == word) return true;
  return false;
}

std::vector<int> Find(const HtmlDocument& d, int root, const std::string& name, const std::string& classWord) {
  std::vector<int> found;
  std::vector<int> stack(d.elements[root].children.rbegin(), d.elements[root].children.rend());
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const HtmlElement& e = d.elements[i];
    if ((name.empty() || e.name == name) && (classWord.empty() || HasClass(e, classWord))) found.push_back(i);
    stack.insert(stack.end(), e.children.rbegin(), e.children.rend());
  }
  return found;
}

std::string TextOf(const HtmlDocument& d, int element) {
  std::string text = d.elements[element].text;
  for (const int child : d.elements[element].children) text += TextOf(d, child);
  return text;
}
