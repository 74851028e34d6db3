// A strict little HTML parser for the report's pages: what it finds wrong
// (an unknown or unclosed element, a raw < or & in text, an unquoted
// attribute, a doubled id, a link to no id), and the elements it read.
#pragma once
#include <map>
#include <string>
#include <vector>

struct HtmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<int> children;  // indices into HtmlDocument::elements
  std::string text;           // the text directly inside
  int parent = -1;
};

struct HtmlDocument {
  std::vector<HtmlElement> elements;  // elements[0] is <html>
  std::vector<std::string> problems;
};

HtmlDocument ParseHtml(const std::string& page);

// Whether an element has the class word.
bool HasClass(const HtmlElement& e, const std::string& word);
// The indices of the descendants of element `root` named name (any when
// empty) with the class word (any when empty).
std::vector<int> Find(const HtmlDocument& d, int root, const std::string& name, const std::string& classWord = "");
// All the text inside an element.
std::string TextOf(const HtmlDocument& d, int element);
