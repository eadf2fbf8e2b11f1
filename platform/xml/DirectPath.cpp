// Reading the direct pattern forms and walking the tree for them.
#include "platform/xml/DirectPath.h"

#include "platform/xml/CompactTree.h"
#include "platform/xml/LibxmlTree.h"
#include "platform/xml/PatternTokenizer.h"

#include <libxml/xpathInternals.h>

#include <cstring>
#include <string_view>
#include <type_traits>

namespace xml {

using patternlex::Kind;
using patternlex::Token;

// Recursive descent over the tokens of one pattern; any token out of place means the pattern
// has no direct form.
class DirectPathParser
{
public:
    explicit DirectPathParser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Turns the tokens into a start and a list of steps. "//Table/Name" becomes the start
    // NamedElements with the steps Table and Name; the first step then only supplies the name and
    // predicates of the starting elements, and select goes on from the second. A lone "/" or a
    // trailing "/" has no direct form, because a step must follow.
    std::optional<DirectPath> parse()
    {
        DirectPath path;
        skipSpace();
        if (atPunct("//")) {
            ++m_at;
            path.m_start = DirectPath::Start::NamedElements;
            if (!atName())
                return std::nullopt;
        } else if (atPunct("/")) {
            ++m_at;
            path.m_start = DirectPath::Start::Document;
            if (!atName())
                return std::nullopt;
        }
        while (true) {
            DirectPath::Step step;
            if (!parseStep(step))
                return std::nullopt;
            // ".." gives one node only from one node: only a path that has not yet gone down
            // or started from many nodes keeps its result in document order without repeats.
            if (step.axis == DirectPath::Step::Axis::Parent) {
                if (path.m_start != DirectPath::Start::Context)
                    return std::nullopt;
                // "../.." and "../Name" pass, while "Name/.." is refused: two Name children would
                // give the same parent twice.
                for (const DirectPath::Step &before : path.m_steps) {
                    if (before.axis == DirectPath::Step::Axis::Child)
                        return std::nullopt;
                }
            }
            path.m_steps.push_back(std::move(step));
            skipSpace();
            if (atEnd())
                break;
            if (!atPunct("/"))
                return std::nullopt;
            ++m_at;
            skipSpace();
        }
        return path;
    }

private:
    void skipSpace()
    {
        while (m_at < m_tokens.size() && m_tokens[m_at].kind == Kind::Space)
            ++m_at;
    }
    bool atEnd() const { return m_at >= m_tokens.size(); }
    bool atKind(Kind kind) const { return !atEnd() && m_tokens[m_at].kind == kind; }
    bool atPunct(const char *text) const { return !atEnd() && patternlex::isPunct(m_tokens[m_at], text); }
    // "and" and "or" arrive as ordinary names, so the position decides. After a test they join it
    // to the next one; where a test begins, atName takes them as element names.
    bool atWord(const char *word) const
    {
        return atKind(Kind::Name) && m_tokens[m_at].text == QLatin1String(word);
    }
    bool atNamedOperator(const char *spelling) const
    {
        return atKind(Kind::NamedOperator) && m_tokens[m_at].text == QLatin1String(spelling);
    }

    // An element name: plain ASCII, not a function or an axis (which a "(" or ":" follows).
    bool atName() const
    {
        if (!atKind(Kind::Name))
            return false;
        // Plain ASCII has the same bytes in Latin-1 and UTF-8, so the toLatin1 calls on names lose
        // nothing and the hash is taken over the same bytes as the tree's.
        for (const QChar c : m_tokens[m_at].text) {
            if (c.unicode() >= 0x80)
                return false;
        }
        // Only the very next token is checked. With a space before the "(" the name is accepted
        // here, but the parenthesis then stands where no caller takes it and the parse still
        // fails.
        const size_t next = m_at + 1;
        return next >= m_tokens.size()
            || !(patternlex::isPunct(m_tokens[next], "(") || patternlex::isPunct(m_tokens[next], ":"));
    }

    bool parseStep(DirectPath::Step &step)
    {
        if (atName()) {
            step.axis = DirectPath::Step::Axis::Child;
            step.name = m_tokens[m_at].text.toLatin1();
            // Hashed once here so that the walk can turn down most elements of a CompactTree by
            // one number, without comparing strings.
            step.nameHash = CompactTree::hashOf(std::string_view(step.name.constData(), size_t(step.name.size())));
        } else if (atKind(Kind::Dot)) {
            step.axis = DirectPath::Step::Axis::Self;
        } else if (atKind(Kind::DotDot)) {
            step.axis = DirectPath::Step::Axis::Parent;
        } else {
            return false;
        }
        ++m_at;
        return parsePredicates(step.predicates);
    }

    // "[condition]" any number of times; an empty predicate filters nothing.
    bool parsePredicates(std::vector<DirectPath::Condition> &into)
    {
        // Each bracket pair adds one condition, and all of them must hold (see holdsAll). A
        // position such as "[1]" fails in parseTest, so the conditions kept never depend on a
        // node's place in the result.
        while (true) {
            skipSpace();
            if (!atPunct("["))
                return true;
            ++m_at;
            skipSpace();
            if (atPunct("]")) {
                ++m_at;
                continue;
            }
            DirectPath::Condition condition;
            if (!parseCondition(condition))
                return false;
            skipSpace();
            if (!atPunct("]"))
                return false;
            ++m_at;
            into.push_back(std::move(condition));
        }
    }

    bool parseCondition(DirectPath::Condition &condition)
    {
        // The inner loop gathers tests joined by "and", the outer one the alternatives joined by
        // "or", so "and" binds tighter: "a and b or c" gives the alternatives {a, b} and {c}.
        while (true) {
            std::vector<DirectPath::Test> conjunction;
            while (true) {
                DirectPath::Test test;
                if (!parseTest(test))
                    return false;
                conjunction.push_back(std::move(test));
                skipSpace();
                if (!(atWord("and") || atNamedOperator("$and$")))
                    break;
                ++m_at;
                skipSpace();
            }
            condition.alternatives.push_back(std::move(conjunction));
            if (!(atWord("or") || atNamedOperator("$or$")))
                return true;
            ++m_at;
            skipSpace();
        }
    }

    bool parseTest(DirectPath::Test &test)
    {
        skipSpace();
        if (atPunct("(")) {
            ++m_at;
            DirectPath::Condition group;
            if (!parseCondition(group))
                return false;
            skipSpace();
            if (!atPunct(")"))
                return false;
            ++m_at;
            // A test with a group uses nothing else of the test, and passes looks at the group
            // first. No operator is read after the ")", so a comparison of a parenthesised
            // condition ends the parse at the caller.
            test.group.push_back(std::move(group));
            return true;
        }
        if (atName()) {
            test.name = m_tokens[m_at].text.toLatin1();
            test.nameHash = CompactTree::hashOf(std::string_view(test.name.constData(), size_t(test.name.size())));
        } else if (!atKind(Kind::Dot)) {
            return false;
        }
        ++m_at;
        if (!parsePredicates(test.filters))
            return false;
        skipSpace();
        if (!parseOperator(test.op))
            return true;
        skipSpace();
        if (atKind(Kind::Literal)) {
            const QString &quoted = m_tokens[m_at].text;
            // The token still carries its quotes: 'abc' has five characters, and mid(1, 3) leaves
            // abc. UTF-8 is needed because valueMatches compares bytes with the tree's text.
            test.text = quoted.mid(1, quoted.size() - 2).toUtf8();
        } else if (atKind(Kind::Number)) {
            // Equality with a number compares numbers: left to the XPath engine.
            if (test.op == DirectPath::Op::Equal || test.op == DirectPath::Op::NotEqual)
                return false;
            test.text = m_tokens[m_at].text.toLatin1();
        } else {
            return false;
        }
        // Converted once for the ordering comparisons. A literal that is no number becomes NaN,
        // and compareNumbers is then false for every node.
        test.number = xmlXPathCastStringToNumber(reinterpret_cast<const xmlChar *>(test.text.constData()));
        ++m_at;
        return true;
    }

    // A comparison operator, written as XPath writes it (its two characters adjacent) or named.
    bool parseOperator(DirectPath::Op &op)
    {
        struct Spelling { const char *first, *second, *named; DirectPath::Op op; };
        // The two-character spellings must stay ahead of the single ones: were "<" tried first,
        // "<=" would be taken as "<" and leave a "=" where the literal is expected.
        static const Spelling spellings[] = {
            {"!", "=", "$ne$", DirectPath::Op::NotEqual},   {"<", "=", "$le$", DirectPath::Op::LessOrEqual},
            {">", "=", "$ge$", DirectPath::Op::GreaterOrEqual}, {"=", nullptr, "$eq$", DirectPath::Op::Equal},
            {"<", nullptr, "$lt$", DirectPath::Op::Less},   {">", nullptr, "$gt$", DirectPath::Op::Greater},
        };
        for (const Spelling &s : spellings) {
            if (atNamedOperator(s.named)) {
                ++m_at;
                op = s.op;
                return true;
            }
            if (!atPunct(s.first))
                continue;
            if (s.second) {
                // The second character must be the very next token. In "< =" a space comes
                // between, so the later "<" entry matches and parseTest then fails on the "=".
                const size_t next = m_at + 1;
                if (next >= m_tokens.size() || !patternlex::isPunct(m_tokens[next], s.second))
                    continue;
                m_at += 2;
            } else {
                ++m_at;
            }
            op = s.op;
            return true;
        }
        return false;
    }

    std::vector<Token> m_tokens;
    // The index of the next token to read. It only moves forward: a parse function that fails may
    // leave it part of the way in, which does no harm because parse then gives up on the whole
    // pattern.
    size_t m_at = 0;
};

namespace {

// Equal and NotEqual are settled as text in valueMatches before this is reached. When either side
// is NaN, each of the four comparisons is false.
bool compareNumbers(double value, DirectPath::Op op, double literal)
{
    switch (op) {
    case DirectPath::Op::Less: return value < literal;
    case DirectPath::Op::LessOrEqual: return value <= literal;
    case DirectPath::Op::Greater: return value > literal;
    case DirectPath::Op::GreaterOrEqual: return value >= literal;
    default: return false;
    }
}

} // namespace

namespace {

// owner: the name of the element the condition is tested on; empty when it cannot be named.
bool addConditionNames(const DirectPath::Condition &condition, const QByteArray &owner, ElementNames &names)
{
    // Adds the names whose elements the condition visits to walked, and those whose string value
    // it compares to read. In "Table[Name[. = 'x']]" the dot belongs to Name, so Name enters both.
    // It returns false when a value is compared on an element whose name is unknown.
    for (const std::vector<DirectPath::Test> &conjunction : condition.alternatives) {
        for (const DirectPath::Test &test : conjunction) {
            for (const DirectPath::Condition &group : test.group) {
                if (!addConditionNames(group, owner, names))
                    return false;
            }
            // A group's tests were handled above with the same owner, and the test holding it has
            // no name, filters or comparison of its own.
            if (!test.group.empty())
                continue;
            const QByteArray &tested = test.name.isEmpty() ? owner : test.name;
            if (!test.name.isEmpty())
                names.walked.insert(test.name);
            for (const DirectPath::Condition &filter : test.filters) {
                if (!addConditionNames(filter, tested, names))
                    return false;
            }
            if (test.op != DirectPath::Op::Exists) {
                if (tested.isEmpty())
                    return false;
                names.read.insert(tested);
            }
        }
    }
    return true;
}

} // namespace

// On false the sets may already hold some of the names, so they are incomplete and must not be
// used as the pattern's full list. valueRead says that the caller will also read the value of the
// nodes selected.
bool DirectPath::addNamesRead(ElementNames &names, bool valueRead) const
{
    QByteArray current; // the name of the nodes the path has reached; empty: not known
    for (const Step &step : m_steps) {
        if (step.axis == Step::Axis::Child) {
            names.walked.insert(step.name);
            current = step.name;
        } else if (step.axis == Step::Axis::Parent) {
            // The parent may be any element, so its name is unknown until a later child step names
            // one: "../Name" can be resolved, "..[. = 'x']" cannot. A "." step keeps the name as
            // it is.
            current.clear();
        }
        for (const Condition &predicate : step.predicates) {
            if (!addConditionNames(predicate, current, names))
                return false;
        }
    }
    if (valueRead) {
        if (current.isEmpty())
            return false;
        names.read.insert(current);
    }
    return true;
}

std::optional<DirectPath> DirectPath::parse(const QString &pattern)
{
    return DirectPathParser(patternlex::tokenize(pattern)).parse();
}

void DirectPath::appendStringValue(QByteArray &to, const xmlNode *node)
{
    LibxmlTree(node->doc).appendStringValue(to, const_cast<xmlNode *>(node));
}

template<class Tree>
bool DirectPath::valueMatches(const Tree &tree, const Test &test, typename Tree::Node node)
{
    if (test.op == Op::Exists)
        return true;
    // Declared before value and kept until the end, because the view may point into it.
    QByteArray copy;
    const std::string_view value = tree.stringValueView(node, copy);
    const std::string_view literal(test.text.constData(), size_t(test.text.size()));
    if (test.op == Op::Equal)
        return value == literal;
    if (test.op == Op::NotEqual)
        return value != literal;
    // The conversion reads up to an ending zero, which a string_view does not promise; hence the
    // copy.
    const std::string text(value);
    return compareNumbers(xmlXPathCastStringToNumber(reinterpret_cast<const xmlChar *>(text.c_str())), test.op,
                          test.number);
}

template<class Tree>
bool DirectPath::passes(const Tree &tree, const Test &test, typename Tree::Node node)
{
    if (!test.group.empty())
        return holds(tree, test.group.front(), node);
    if (test.name.isEmpty())
        return holdsAll(tree, test.filters, node) && valueMatches(tree, test, node);
    // One matching child is enough, for every operator. With the children Name = x and Name = y,
    // the test Name != 'x' passes because of the second; with no Name child at all it fails.
    for (auto child = tree.firstChild(node); child != Tree::null; child = tree.nextSibling(child)) {
        if (tree.isElementNamed(child, test.name, test.nameHash) && holdsAll(tree, test.filters, child)
            && valueMatches(tree, test, child))
            return true;
    }
    return false;
}

// True as soon as one alternative has all its tests passed; the remaining alternatives and tests
// are not evaluated.
template<class Tree>
bool DirectPath::holds(const Tree &tree, const Condition &condition, typename Tree::Node node)
{
    for (const std::vector<Test> &conjunction : condition.alternatives) {
        bool all = true;
        for (const Test &test : conjunction) {
            if (!passes(tree, test, node)) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

// An empty list holds, which is what a step without predicates, or with only "[]", relies on.
template<class Tree>
bool DirectPath::holdsAll(const Tree &tree, const std::vector<Condition> &conditions, typename Tree::Node node)
{
    for (const Condition &condition : conditions) {
        if (!holds(tree, condition, node))
            return false;
    }
    return true;
}

namespace {

// A walk over many nodes of a compact tree kept in a temporary file lets the pages it has passed
// go every so many nodes, so that a pattern over every object of a large project never holds the
// whole document in memory. A libxml2 tree has nothing to let go.
template<class Tree>
class PassedPages
{
public:
    explicit PassedPages(const Tree &tree) : m_tree(tree) {}
    void step()
    {
        // Decided at compile time, so a tree type without releaseResidentPages still compiles.
        if constexpr (std::is_same_v<Tree, CompactTree>) {
            if ((++m_count & (kInterval - 1)) == 0)
                m_tree.releaseResidentPages();
        }
    }

private:
    // Must stay a power of two, since step uses kInterval - 1 as a bit mask: the pages are let go
    // at the 1024th node, the 2048th and so on.
    static constexpr unsigned kInterval = 1024;
    const Tree &m_tree;
    unsigned m_count = 0;
};

} // namespace

// Replaces the content of to with the nodes that the step reaches from the nodes in from. The two
// must be different vectors, because to is cleared first and grows while from is read.
template<class Tree>
void DirectPath::applyStep(const Tree &tree, const Step &step, const std::vector<typename Tree::Node> &from,
                           std::vector<typename Tree::Node> &to, bool firstOnly)
{
    to.clear();
    PassedPages passed(tree);
    for (const auto node : from) {
        // Serves the self and parent steps, which do not return at their first hit as the child
        // step does.
        if (firstOnly && !to.empty())
            return;
        switch (step.axis) {
        case Step::Axis::Child:
            for (auto child = tree.firstChild(node); child != Tree::null; child = tree.nextSibling(child)) {
                passed.step();
                if (tree.isElementNamed(child, step.name, step.nameHash) && holdsAll(tree, step.predicates, child)) {
                    to.push_back(child);
                    if (firstOnly)
                        return;
                }
            }
            break;
        case Step::Axis::Self:
            if (holdsAll(tree, step.predicates, node))
                to.push_back(node);
            break;
        case Step::Axis::Parent: {
            const auto up = tree.parent(node);
            if (up != Tree::null && holdsAll(tree, step.predicates, up))
                to.push_back(up);
            break;
        }
        }
    }
}

// Leaves the result in out. Both vectors are working room that is swapped after each step, so
// whatever scratch holds afterwards is meaningless, but a caller can pass the two again and reuse
// their memory.
template<class Tree>
void DirectPath::select(const Tree &tree, typename Tree::Node context,
                        const std::vector<typename Tree::Node> *namedElements, std::vector<typename Tree::Node> &out,
                        std::vector<typename Tree::Node> &scratch, bool firstOnly) const
{
    out.clear();
    size_t first = 0;
    switch (m_start) {
    case Start::Context:
        out.push_back(context);
        break;
    case Start::Document:
        out.push_back(tree.documentNode());
        break;
    // namedElements must not be null here, and none of its elements may lie inside another. If a T
    // held A1, then an inner T with A2, then A3, the step to A would give A1, A3, A2, out of
    // document order.
    case Start::NamedElements: {
        PassedPages passed(tree);
        for (const auto node : *namedElements) {
            passed.step();
            if (holdsAll(tree, m_steps.front().predicates, node)) {
                out.push_back(node);
                // With further steps every element has to be kept, since the first one may have
                // nothing below it that matches.
                if (firstOnly && m_steps.size() == 1)
                    break;
            }
        }
        first = 1;
        break;
    }
    }
    // Only the last step may stop at its first node: in "A/B" the first A may have no B while the
    // second has one. An empty result ends the walk early, as no step can add nodes to it.
    for (size_t i = first; i < m_steps.size() && !out.empty(); ++i) {
        // Every step keeps document order, so the first node of the last step is the first of all.
        applyStep(tree, m_steps[i], out, scratch, firstOnly && i + 1 == m_steps.size());
        out.swap(scratch);
    }
}

// The template's body is in this source file alone, so other files can link only to the tree types
// instantiated here; another tree type needs its own line.
template void DirectPath::select<LibxmlTree>(const LibxmlTree &, xmlNode *, const std::vector<xmlNode *> *,
                                             std::vector<xmlNode *> &, std::vector<xmlNode *> &, bool) const;
template void DirectPath::select<CompactTree>(const CompactTree &, CompactTree::Node,
                                              const std::vector<CompactTree::Node> *, std::vector<CompactTree::Node> &,
                                              std::vector<CompactTree::Node> &, bool) const;

void DirectPath::select(xmlNode *context, const std::vector<xmlNode *> *namedElements, std::vector<xmlNode *> &out,
                        std::vector<xmlNode *> &scratch, bool firstOnly) const
{
    select(LibxmlTree(context->doc), context, namedElements, out, scratch, firstOnly);
}

// Collects several names in one pass over the document; found and nested run parallel to names. A
// name's list is filled even when its elements are nested, so the caller has to look at nested
// before passing the list to select. A document without a root element gives empty lists.
void DirectPath::collectNamedElements(xmlDoc *doc, const std::vector<QByteArray> &names,
                                      std::vector<std::vector<xmlNode *>> &found, std::vector<bool> &nested)
{
    const LibxmlTree tree(doc);
    found.assign(names.size(), {});
    nested.assign(names.size(), false);
    xmlNode *node = xmlDocGetRootElement(doc);
    // Elements only, in document order: down to the first child element, else on to the next
    // sibling element of this node or of the nearest ancestor that has one.
    auto nextElement = [](xmlNode *n) {
        while (n && n->type != XML_ELEMENT_NODE)
            n = n->next;
        return n;
    };
    while (node) {
        // A name without a prefix matches only elements in no namespace, as in XPath.
        if (!node->ns) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (!tree.isElementNamed(node, names[i]))
                    continue;
                // Looks for an ancestor of the same name and stops at the first one. Once a name
                // is known to be nested, its later elements skip this climb.
                for (xmlNode *up = node->parent; up && !nested[i]; up = up->parent)
                    nested[i] = tree.isElementNamed(up, names[i]);
                found[i].push_back(node);
            }
        }
        if (xmlNode *child = nextElement(node->children)) {
            node = child;
            continue;
        }
        // Climbs until an ancestor has a following sibling element. Past the root element node
        // becomes null, which ends both loops. Walking by links instead of recursion keeps deep
        // documents off the call stack.
        while (node) {
            if (xmlNode *sibling = nextElement(node->next)) {
                node = sibling;
                break;
            }
            node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
        }
    }
}

} // namespace xml
