// The modes' picture, drawn from the table.
#include "app/modes/modes_picture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the modes' tables into Graphviz text. Each row of modeRows is resolved to the nodes it
// leads to, and rows that share source, target and kind are gathered into one edge, whose kind
// then decides its style and part of its label. The modes, the program's starts and these edges
// are written out in that order. Nothing is kept between calls, so the text depends on the tables
// alone.
std::string nodeOf(ModeId mode) {
    // This id must match the node modesPicture() writes by hand, or Graphviz would make a second,
    // plainly labelled node for it.
    if (mode == anyMode) return "every_mode";
    std::string name = modeName(mode);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

// "Pause (P, Start)", or the name alone.
std::string eventLabel(ModeEvent event) {
    // The event's value is the index, so the table must stay in the enum's order.
    const ModeEventInfo& info = modeEventInfos[static_cast<std::size_t>(event)];
    return std::string(info.name) + (info.how[0] ? std::string(" (") + info.how + ")" : "");
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            // Quotes and backslashes would end or alter the DOT string, so each gets a backslash:
            // a"b becomes a\"b.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

// The events of the rows that lead from one mode to the same place the same way, in the table's
// order, as one label.
struct Edge {
    std::string from, to;
    Transition::Kind kind;
    std::vector<ModeEvent> events;
};

void addEdge(std::vector<Edge>& edges, const std::string& from, const std::string& to, Transition::Kind kind,
             ModeEvent event) {
    // The kind is compared too: a mode that reaches "quit" by both Quit and Back gets two edges,
    // as their labels differ. A linear search keeps the edges in the order they were first met.
    for (Edge& e : edges) {
        if (e.from == from && e.to == to && e.kind == kind) {
            e.events.push_back(event);
            return;
        }
    }
    edges.push_back({from, to, kind, {event}});
}

// Where a row leads in the picture: a mode, the end, or nowhere drawn (back to the covered mode,
// which the dashed edge that covered it already shows).
std::vector<std::string> targetsOf(ModeId from, const Transition& t) {
    using Kind = Transition::Kind;
    switch (t.kind) {
        case Kind::Push:
        case Kind::GoTo:
        case Kind::Reset: return {nodeOf(t.to)};
        case Kind::Quit:
        case Kind::Back: return {"quit"};  // Back: from the first mode
        case Kind::Restart: {
            std::vector<std::string> restarted;
            for (const ModeInfo& info : modeInfos) {
                // The row's own mode is left out, so no restart edge loops back to its source.
                // With no other restartable mode the list is empty and the row draws nothing.
                if (info.restartable && info.id != from) restarted.push_back(nodeOf(info.id));
            }
            return restarted;
        }
        case Kind::Stay:
        case Kind::Pop: return {};
    }
    return {};
}

std::vector<Edge> edgesOf() {
    std::vector<Edge> edges;
    for (const ModeRow& row : modeRows) {
        for (const std::string& to : targetsOf(row.from, row.transition)) {
            addEdge(edges, nodeOf(row.from), to, row.transition.kind, row.event);
        }
    }
    return edges;
}

// Each style starts with a comma because it is appended after the label inside the edge's
// brackets.
std::string styleOf(Transition::Kind kind) {
    using Kind = Transition::Kind;
    switch (kind) {
        case Kind::Push: return ", style=dashed";
        case Kind::Reset:
        // Without constraint=false these edges would count in the left-to-right ranking and pull
        // the modes out of place.
        case Kind::Restart: return ", style=dotted, constraint=false";
        case Kind::Quit:
        case Kind::Back: return ", color=\"#999999\", fontcolor=\"#777777\"";
        default: return "";
    }
}

std::string labelOf(const Edge& edge) {
    std::string label;
    for (std::size_t i = 0; i < edge.events.size(); ++i) {
        // Two events go on a line: three come out as "A, B," and then "C" below.
        label += (i == 0 ? "" : i % 2 == 0 ? ",\n" : ", ") + eventLabel(edge.events[i]);
    }
    if (edge.kind == Transition::Kind::Back) label += "\nfrom the first mode";
    if (edge.kind == Transition::Kind::Restart) label += ":\nthe covered game starts over";
    return label;
}

}  // namespace

std::string modesPicture() {
    std::ostringstream out;
    out << "// The game's modes (ellipses) and what moves between them (edges, labelled with the events), drawn\n"
           "// from the table in app/modes/mode_table.h by vortball_modes_dot: a dashed edge covers a mode,\n"
           "// which the covering mode returns to (Escape or Back); a dotted one starts a game over. Drawn\n"
           "// by: build/tools/vortball_modes_dot > docs/modes.dot && dot -Tsvg docs/modes.dot -o docs/modes.svg\n"
           "// (the tests check both are current).\n"
           "digraph modes {\n"
           "    graph [rankdir=LR, fontname=\"DejaVu Sans\", fontsize=11, nodesep=0.45, ranksep=0.8];\n"
           "    node [fontname=\"DejaVu Sans\", fontsize=10, shape=ellipse, style=filled, fillcolor=\"#dce9f7\"];\n"
           "    edge [fontname=\"DejaVu Sans\", fontsize=9];\n\n"
           "    start [label=\"start\", shape=point, width=0.12];\n";
    for (const ModeInfo& info : modeInfos) {
        // The line breaks here are real ones; quoted() turns them into the \n escape that DOT
        // reads.
        out << "    " << nodeOf(info.id)
            << " [label=" << quoted(std::string(info.name) + "\n" + info.what + "\n(app/modes/" + info.file + ")")
            << (info.screen ? ", fillcolor=\"#e8f4e0\"" : "") << "];\n";
    }
    out << "    every_mode [label=\"every mode\", shape=box, style=\"rounded,dashed\"];\n"
           "    quit [label=\"the program ends\", shape=box, style=\"rounded,filled\", fillcolor=\"#f7eedc\"];\n\n";
    for (const ModeStart& start : modeStarts) {
        out << "    start -> " << nodeOf(start.mode) << " [label=" << quoted(start.command) << "];\n";
    }
    for (const Edge& edge : edgesOf()) {
        out << "    " << edge.from << " -> " << edge.to << " [label=" << quoted(labelOf(edge)) << styleOf(edge.kind)
            << "];\n";
    }
    out << "}\n";
    return out.str();
}
