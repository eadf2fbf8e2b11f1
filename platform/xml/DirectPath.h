// The common pattern forms, evaluated by walking the tree instead of through the XPath engine:
// a path of child steps by element name, "." steps and leading ".." steps, started at the context
// node, at the document ("/A/...") or at every element of one name ("//A/..."), each step with
// predicates that test children or the node itself against a literal ("A[B='x' and C[.!='y']]",
// ".[A[.>=1] or (B and C)]"). Their results are the XPath results, in document order.
// Any other pattern has no direct form and goes to the XPath engine.
#pragma once

#include "platform/xml/ElementNames.h"
#include "platform/xml/LibXml.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace xml {

class DirectPath
{
public:
    // The direct form of a pattern, or nothing when the pattern has another shape.
    static std::optional<DirectPath> parse(const QString &pattern);

    // Whether the path starts at every element named rootName() ("//A...").
    bool startsAtNamedElements() const { return m_start == Start::NamedElements; }
    const QByteArray &rootName() const { return m_steps.front().name; }

    // The selected nodes in document order, into out (cleared first; scratch is working space).
    // For a path that starts at named elements, namedElements are all elements named rootName()
    // in document order, none inside another; a path that starts at the context node needs a
    // context the tree's canStartAt() accepts (an element or the document). firstOnly: only the first node is wanted.
    void select(xmlNode *context, const std::vector<xmlNode *> *namedElements, std::vector<xmlNode *> &out,
                std::vector<xmlNode *> &scratch, bool firstOnly = false) const;
    // The same over a libxml2 tree or a compact tree (LibxmlTree, CompactTree).
    template<class Tree>
    void select(const Tree &tree, typename Tree::Node context, const std::vector<typename Tree::Node> *namedElements,
                std::vector<typename Tree::Node> &out, std::vector<typename Tree::Node> &scratch,
                bool firstOnly = false) const;

    // Every element without a namespace whose name is one of names, in document order:
    // found[i] for names[i]; nested[i] is set when one of them lies inside another.
    static void collectNamedElements(xmlDoc *doc, const std::vector<QByteArray> &names,
                                     std::vector<std::vector<xmlNode *>> &found, std::vector<bool> &nested);

    // Adds the names of the elements the path walks to and tests; valueRead: the string value
    // of the selected node is read too. False when the path reads the value of a node it cannot
    // name (the context node itself, or a parent).
    bool addNamesRead(ElementNames &names, bool valueRead) const;

    // Appends the string value of a node (the text of it and of all its descendants) as UTF-8.
    static void appendStringValue(QByteArray &to, const xmlNode *node);

    enum class Op { Exists, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    struct Test;
    // Alternatives ("or") of conjunctions ("and") of tests.
    struct Condition
    {
        std::vector<std::vector<Test>> alternatives;
    };
    // A test holds when some child of the name (or the node itself) passes every filter and
    // compares with the literal as the operator says; a group holds when its condition does.
    struct Test
    {
        QByteArray name; // empty: the node itself
        std::uint32_t nameHash = 0; // for the compact tree's comparison
        std::vector<Condition> filters;
        Op op = Op::Exists;
        QByteArray text; // the literal, for = and !=
        double number = 0; // the literal as a number, for < <= > >=
        std::vector<Condition> group; // one condition, when the test is a parenthesised group
    };

private:
    friend class DirectPathParser;

    enum class Start { Context, Document, NamedElements };
    struct Step
    {
        enum class Axis { Child, Self, Parent } axis = Axis::Child;
        QByteArray name;
        std::uint32_t nameHash = 0;
        std::vector<Condition> predicates;
    };

    template<class Tree>
    static bool holdsAll(const Tree &tree, const std::vector<Condition> &conditions, typename Tree::Node node);
    template<class Tree>
    static bool holds(const Tree &tree, const Condition &condition, typename Tree::Node node);
    template<class Tree>
    static bool passes(const Tree &tree, const Test &test, typename Tree::Node node);
    template<class Tree>
    static bool valueMatches(const Tree &tree, const Test &test, typename Tree::Node node);
    template<class Tree>
    static void applyStep(const Tree &tree, const Step &step, const std::vector<typename Tree::Node> &from,
                          std::vector<typename Tree::Node> &to, bool firstOnly);

    Start m_start = Start::Context;
    std::vector<Step> m_steps;
};

} // namespace xml
