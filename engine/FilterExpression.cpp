/*
 * Reduces a caller's expression block to one comparison of a field with a constant, then evaluates
 * it against raw records. Compile reads the block through bounded readers, checks the header, then
 * the root node, the field and the constant, and stores the constant in the form that Matches
 * compares. Matches turns the field's bytes and the constant into a negative, zero or positive
 * result, which Apply judges by the operator. The compiled filter keeps a pointer into the field
 * list given to Compile, so that list must stay alive and in place as long as the filter is used.
 */
#include "FilterExpression.h"

#include <string_view>

#include "ByteReader.h"
#include "CodePage.h"

namespace engine {

namespace {

    // Relies on the six comparison operators being numbered consecutively from canEQ to canLE;
    // Apply has a case for each of them.
    bool IsComparison(uint32_t op) { return op >= canEQ && op <= canLE; }

    bool IsIntegerField(uint16_t type) { return type == fldINT16 || type == fldINT32 || type == fldAUTOINC; }

    // Compares rather than subtracts, since a difference of two 64-bit values could overflow.
    int Sign(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

} // namespace

DBIResult FilterExpression::Compile(
    const uint8_t *block, std::size_t available, const std::vector<FieldInfo> &fields, FilterExpression &out)
{
    if (!block)
        return DBIERR_INVALIDPARAM;
    const ByteReader whole(block, available);
    CANExpr header;
    if (!whole.Read(0, header))
        return DBIERR_INVALIDFILTER;
    // Leaves the areas in the order header, nodes, literals, so the subtractions below cannot
    // wrap. With iNodeStart 20, iLiteralStart 50 and iTotalSize 80, each area gets 30 bytes.
    if (header.iVer != CANEXPRVERSION || header.iTotalSize < sizeof(CANExpr) || header.iTotalSize > available
        || header.iNodes == 0 || header.iNodeStart < sizeof(CANExpr)
        || header.iNodeStart > header.iLiteralStart || header.iLiteralStart > header.iTotalSize)
        return DBIERR_INVALIDFILTER;

    // Operand offsets count from the start of the node area and name and constant offsets from the
    // start of the literal area, so neither kind can reach into the other area.
    const ByteReader nodes = whole.Part(header.iNodeStart, header.iLiteralStart - header.iNodeStart);
    const ByteReader literals = whole.Part(header.iLiteralStart, header.iTotalSize - header.iLiteralStart);

    CANHdr root;
    if (!nodes.Read(0, root))
        return DBIERR_INVALIDFILTER;

    FilterExpression f;
    uint16_t fieldNode = 0;
    uint16_t constNode = 0;
    if (root.nodeClass == nodeCOMPARE) {
        CANCompare node;
        if (!nodes.Read(0, node))
            return DBIERR_INVALIDFILTER;
        if (!IsComparison(node.canOp))
            return DBIERR_UNSUPPORTED;
        f.m_op = node.canOp;
        f.m_caseInsensitive = node.bCaseInsensitive != 0;
        f.m_partialLen = node.iPartialLen;
        fieldNode = node.iOperand1;
        constNode = node.iOperand2;
    } else if (root.nodeClass == nodeBINARY) {
        // This node form sets neither case folding nor a partial length, so the defaults stand:
        // case-sensitive, whole text.
        CANBinary node;
        if (!nodes.Read(0, node))
            return DBIERR_INVALIDFILTER;
        if (!IsComparison(node.canOp))
            return DBIERR_UNSUPPORTED;
        f.m_op = node.canOp;
        fieldNode = node.iOperand1;
        constNode = node.iOperand2;
    } else if (root.nodeClass <= nodeCONST) {
        // A class number up to nodeCONST counts as well-formed but not evaluated; a higher one
        // makes the block malformed.
        return DBIERR_UNSUPPORTED;
    } else {
        return DBIERR_INVALIDFILTER;
    }
    if (fieldNode == 0 || constNode == 0 || fieldNode == constNode) // a node cannot be its own operand
        return DBIERR_INVALIDFILTER;

    // The operand order is fixed: the first must be the field and the second the constant. The
    // reverse is refused, not swapped.
    CANField field;
    if (!nodes.Read(fieldNode, field) || field.nodeClass != nodeFIELD)
        return DBIERR_INVALIDFILTER;
    // The name must be a zero-terminated text inside the literal area.
    std::string_view name;
    // The name has to be readable even when a field number is given, though the number then
    // decides alone.
    if (!literals.Text(field.iNameOffset, name))
        return DBIERR_INVALIDFILTER;
    if (field.iFieldNum == 0) {
        // No number: found by name, as the table spells it.
        for (const FieldInfo &candidate : fields) {
            // The search runs on after a hit, so of two fields with the same name the last is
            // taken.
            if (candidate.name == name)
                f.m_field = &candidate;
        }
    } else if (field.iFieldNum <= fields.size()) {
        // Field numbers start at 1. One past the end of the list leaves m_field null and is
        // refused below.
        f.m_field = &fields[field.iFieldNum - 1u];
    }
    if (!f.m_field)
        return DBIERR_INVALIDFILTER;

    CANConst value;
    if (!nodes.Read(constNode, value) || value.nodeClass != nodeCONST)
        return DBIERR_INVALIDFILTER;
    if (!literals.Fits(value.iOffset, value.iSize))
        return DBIERR_INVALIDFILTER;
    const ByteReader constant = literals.Part(value.iOffset, value.iSize);
    const uint16_t target = f.m_field->logicalType;
    switch (value.iType) {
    case fldZSTRING: {
        if (target != fldZSTRING)
            return DBIERR_UNSUPPORTED;
        // Up to its zero, or the whole constant when it has none.
        std::string_view text;
        if (!constant.Text(0, text))
            text = std::string_view(reinterpret_cast<const char *>(constant.At(0)), constant.Size());
        f.m_kind = ValueKind::Text;
        f.m_text.assign(text);
        // Folded once here, so Matches has only the record's bytes to map.
        if (f.m_caseInsensitive) {
            for (char &c : f.m_text)
                c = static_cast<char>(CodePage::FoldAnsi(static_cast<uint8_t>(c)));
        }
        break;
    }
    case fldDATE: {
        int32_t v;
        if (!constant.Read(0, v))
            return DBIERR_INVALIDFILTER;
        if (target != fldDATE)
            return DBIERR_UNSUPPORTED;
        f.m_kind = ValueKind::Date;
        f.m_integer = v;
        break;
    }
    case fldBOOL: {
        uint16_t v;
        if (!constant.Read(0, v))
            return DBIERR_INVALIDFILTER;
        if (target != fldBOOL)
            return DBIERR_UNSUPPORTED;
        f.m_kind = ValueKind::Logical;
        // Any nonzero value becomes 1, the number Matches uses for a true field.
        f.m_integer = v != 0;
        break;
    }
    case fldINT16:
    case fldINT32:
    case fldAUTOINC: {
        int16_t v16 = 0;
        int32_t v32 = 0;
        // Reads only as many bytes as the constant's type has: two for fldINT16, four for the
        // other two.
        if (value.iType == fldINT16 ? !constant.Read(0, v16) : !constant.Read(0, v32))
            return DBIERR_INVALIDFILTER;
        if (!IsIntegerField(target) && target != fldFLOAT)
            return DBIERR_UNSUPPORTED;
        f.m_integer = value.iType == fldINT16 ? v16 : v32;
        // A float field is compared as double, which holds every 32-bit integer exactly.
        f.m_kind = target == fldFLOAT ? ValueKind::Real : ValueKind::Integer;
        f.m_real = static_cast<double>(f.m_integer);
        break;
    }
    default:
        return DBIERR_UNSUPPORTED;
    }
    if (f.m_kind != ValueKind::Text && root.nodeClass == nodeCOMPARE) {
        // Case and partial length mean nothing for numbers.
        f.m_caseInsensitive = false;
        f.m_partialLen = 0;
    }
    // The only write to out, so a block that is refused leaves the caller's filter unchanged.
    out = std::move(f);
    return DBIERR_NONE;
}

// The argument is the field relative to the constant: negative when the field is the smaller. For
// canGE, -1 fails while 0 and 1 pass.
bool FilterExpression::Apply(int comparison) const
{
    switch (m_op) {
    case canEQ:
        return comparison == 0;
    case canNE:
        return comparison != 0;
    case canGT:
        return comparison > 0;
    case canLT:
        return comparison < 0;
    case canGE:
        return comparison >= 0;
    case canLE:
        return comparison <= 0;
    default:
        return false;
    }
}

bool FilterExpression::IntegerEquality(const FieldInfo *&field, int64_t &value) const
{
    // A null field means nothing was compiled. An integer constant on a float field has kind Real
    // and is turned down here too.
    if (!m_field || m_op != canEQ || m_kind != ValueKind::Integer)
        return false;
    if (m_field->letter != 'S' && m_field->letter != 'I' && m_field->letter != '+')
        return false;
    field = m_field;
    value = m_integer;
    return true;
}

bool FilterExpression::Matches(const uint8_t *record, const CodePage &page) const
{
    // m_field is not checked here, so the filter must have been compiled successfully first.
    const uint8_t *bytes = record + m_field->offset;
    if (m_kind == ValueKind::Text) {
        const auto &map = page.Collation(m_caseInsensitive);
        std::size_t n = 0;
        // A text that fills its field has no terminating zero, so the field size ends the scan as
        // well.
        while (n < m_field->size && bytes[n] != 0)
            ++n;
        std::size_t constLen = m_text.size();
        // Both sides are cut to the same length. With a partial length of 3, the field "Smithson"
        // equals the constant "Smith", as both become "Smi"; the field "Sm" stays shorter and
        // compares less. Zero means no cut.
        if (m_partialLen > 0) {
            n = std::min<std::size_t>(n, m_partialLen);
            constLen = std::min<std::size_t>(constLen, m_partialLen);
        }
        const std::size_t common = std::min(n, constLen);
        int comparison = 0;
        for (std::size_t i = 0; i < common && comparison == 0; ++i) {
            const uint8_t a = map[bytes[i]];
            const auto b = static_cast<uint8_t>(m_text[i]);
            comparison = a < b ? -1 : a > b ? 1 : 0;
        }
        // When the common part is equal the shorter text is the smaller. An empty field therefore
        // compares as less than a non-empty constant, unlike the blank numbers below, which
        // satisfy only canNE.
        if (comparison == 0)
            comparison = n < constLen ? -1 : n > constLen ? 1 : 0;
        return Apply(comparison);
    }
    // A blank number, date or logical has no value: it equals nothing and differs from all.
    if (paradox::IsBlank(bytes, m_field->size))
        return m_op == canNE;
    switch (m_kind) {
    case ValueKind::Logical:
        return Apply(Sign(paradox::DecodeLogical(bytes) ? 1 : 0, m_integer));
    case ValueKind::Date:
        return Apply(Sign(paradox::DecodeLong(bytes), m_integer));
    case ValueKind::Real: {
        const double v = paradox::DecodeNumber(bytes);
        // With NaN neither < nor > holds, so the comparison would come out as 0 and pass for =, >=
        // and <=; v == v is false for NaN and stops that.
        return Apply(v < m_real ? -1 : v > m_real ? 1 : 0) && v == v; // NaN matches nothing
    }
    default:
        // Only a short field is decoded by DecodeShort; the other integer fields go through
        // DecodeLong.
        return Apply(Sign(
            m_field->letter == 'S' ? paradox::DecodeShort(bytes) : paradox::DecodeLong(bytes), m_integer));
    }
}

} // namespace engine
