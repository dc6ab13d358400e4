#pragma once
// What a headless browser needs of a page: its title, links and forms. A plain scan of the tags,
// not a full HTML parser: enough for server-made pages such as the payment page; whatever it does
// not understand it skips.
#include <string>
#include <string_view>
#include <vector>

namespace zentari {

struct HtmlLink {
    std::string href;  // as written (entities decoded)
    std::string text;  // the visible text, blanks collapsed
};

struct HtmlFormField {
    std::string name;
    std::string value;
    std::string type;  // "text", "hidden", ... (lower case)
};

struct HtmlButton {
    std::string name;
    std::string value;
    std::string text;  // the visible text (a submit input's value)
};

struct HtmlForm {
    std::string action;        // as written; "" = the page's own address
    std::string method = "get";  // "get" or "post"
    std::vector<HtmlFormField> fields;  // submitted with every press (checked boxes only)
    std::vector<HtmlButton> buttons;    // submit buttons; the pressed one adds its name and value
};

struct HtmlPage {
    std::string title;
    std::vector<HtmlLink> links;
    std::vector<HtmlForm> forms;

    static HtmlPage Parse(std::string_view html);
    // &amp; &lt; &gt; &quot; &#39; &nbsp; and numeric references; unknown ones stay as written.
    static std::string DecodeEntities(std::string_view text);
};

}  // namespace zentari
