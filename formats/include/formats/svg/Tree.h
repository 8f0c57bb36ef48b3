// Walking the XML tree of a document.
#pragma once

#include <pugixml.hpp>

namespace formats::svg {

// Calls visit(node) for every element of xml, in document order.
template <typename Visit>
void EachElement(const pugi::xml_document& xml, Visit visit) {
    pugi::xml_node node = xml.first_child();
    while (node) {
        if (node.type() == pugi::node_element) visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
}

}  // namespace formats::svg
