/*
 * Opens a spreadsheet package and streams the cells of one worksheet to a sink, without keeping
 * the cells itself. open() finds the main part, matches the sheets it lists to their parts and
 * loads the shared strings; readSheet() needs all of that, since a shared cell holds just an index
 * into those strings. The parts go through the package's one token reader, so they are read one
 * after another. Failures are recorded in the package, and its error text is also how the helpers
 * that return lists report one.
 */
#include "exchange/workbookreader.h"

#include "exchange/cellreference.h"
#include "exchange/sheettext.h"
#include "exchange/workbooktext.h"

#include <cmath>

namespace {

using Token = QXmlStreamReader::TokenType;

// Bounds both the relationships of a part and the sheets a workbook lists. open() compares the two
// lists pair by pair, so this also holds its work to 100 million comparisons.
constexpr int MaxRelationships = 10'000;

// Inline strings, formula results ("str"), error values ("#N/A"), dates and anything unknown
// are kept as the text the file holds.
WorkbookReader::CellType cellType(QStringView attribute)
{
    // Number is only a first reading of the type: deliver() falls back to text when the value does
    // not parse.
    if (attribute.isEmpty() || attribute == u"n")
        return WorkbookReader::CellType::Number;
    if (attribute == u"s")
        return WorkbookReader::CellType::Shared;
    if (attribute == u"b")
        return WorkbookReader::CellType::Boolean;
    return WorkbookReader::CellType::Text;
}

// A broken part ends a loop just as a complete one does, so the token alone does not tell them
// apart; package.errorString() has to be looked at afterwards.
bool isEnd(Token token)
{
    return token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument;
}

// Only the last segment of the type is compared, because the part before it differs between strict
// and transitional documents. The slash keeps a longer segment that merely ends in the name from
// matching.
bool hasType(QStringView relationshipType, QStringView name)
{
    return relationshipType.endsWith(name) &&
           relationshipType.at(relationshipType.size() - name.size() - 1) == u'/';
}

} // namespace

WorkbookReader::WorkbookReader(const WorkbookLimits &limits)
    : limits(limits), package(limits.partBytes, limits.packageBytes, limits.zipEntries)
{}

bool WorkbookReader::open(const QString &path)
{
    if (!package.open(path))
        return false;
    const QString workbook = workbookPart();
    if (workbook.isEmpty()) {
        package.fail(WorkbookText::tr("文件不是电子表格工作簿"));
        return false;
    }
    // Both calls return what they have so far when they fail, so the error text is checked before
    // the lists are used.
    const QList<QPair<QString, QString>> listed = listedSheets(workbook);
    const QList<Relationship> links = relationships(PackageReader::relationshipsOf(workbook));
    if (!package.errorString().isEmpty())
        return false;

    // The workbook's order is kept, so index 0 of readSheet() is the first worksheet listed. An
    // entry whose relationship is of another type, such as a chart sheet, is left out.
    for (const auto &[name, id] : listed) {
        for (const Relationship &link : links) {
            if (link.id == id && !link.external && hasType(link.type, u"worksheet")) {
                sheets.append({name, PackageReader::resolve(workbook, link.target)});
                break;
            }
        }
    }
    if (sheets.isEmpty()) {
        package.fail(WorkbookText::tr("工作簿中没有工作表"));
        return false;
    }
    // A workbook may have no shared strings, or name a part the package lacks; it still opens, and
    // deliver() refuses a cell that refers to one.
    for (const Relationship &link : links) {
        if (!link.external && hasType(link.type, u"sharedStrings")) {
            const QString strings = PackageReader::resolve(workbook, link.target);
            if (package.contains(strings) && !readSharedStrings(strings))
                return false;
            break;
        }
    }
    return true;
}

QList<WorkbookReader::Relationship> WorkbookReader::relationships(const QString &partName)
{
    // A missing part gives an empty list and is not reported here; the callers decide what it
    // means.
    QList<Relationship> found;
    if (!package.contains(partName) || !package.openPart(partName))
        return found;
    for (Token token = package.next(); !isEnd(token); token = package.next()) {
        if (token != QXmlStreamReader::StartElement || package.xml().name() != u"Relationship")
            continue;
        if (found.size() == MaxRelationships) {
            package.fail(WorkbookText::tr("部件 %1 的关系过多").arg(partName));
            break;
        }
        const QXmlStreamAttributes attributes = package.xml().attributes();
        // External targets lie outside the package. They are kept but marked, and the callers pass
        // them over.
        found.append({attributes.value(QStringLiteral("Id")).toString(),
                      attributes.value(QStringLiteral("Type")).toString(),
                      attributes.value(QStringLiteral("Target")).toString(),
                      attributes.value(QStringLiteral("TargetMode")) == u"External"});
    }
    return found;
}

QString WorkbookReader::workbookPart()
{
    const QList<Relationship> links = relationships(PackageReader::relationshipsOf(QString()));
    if (!package.errorString().isEmpty())
        return {};
    // A link whose target is not in the package is skipped, so that a later link, and then the
    // content types, can still name the main part.
    for (const Relationship &link : links) {
        if (!link.external && hasType(link.type, u"officeDocument")) {
            const QString part = PackageReader::resolve(QString(), link.target);
            if (package.contains(part))
                return part;
        }
    }
    return workbookPartByContentType();
}

// Packages without a usable package relationship still name their main part by its type.
QString WorkbookReader::workbookPartByContentType()
{
    const QString types = QStringLiteral("[Content_Types].xml");
    if (!package.contains(types) || !package.openPart(types))
        return {};
    for (Token token = package.next(); !isEnd(token); token = package.next()) {
        if (token != QXmlStreamReader::StartElement || package.xml().name() != u"Override")
            continue;
        const QXmlStreamAttributes attributes = package.xml().attributes();
        const QStringView type = attributes.value(QStringLiteral("ContentType"));
        // The suffix admits workbooks, templates and their macro-enabled kinds; a worksheet's own
        // type ends in ".worksheet+xml" and is passed over.
        if (type.endsWith(u".main+xml") &&
            (type.contains(u"spreadsheetml") || type.contains(u"ms-excel"))) {
            const QString part = PackageReader::resolve(
                QString(), attributes.value(QStringLiteral("PartName")).toString());
            if (package.contains(part))
                return part;
        }
    }
    return {};
}

// The names and relationship ids of the workbook's sheets, in the order the workbook lists
// them.
QList<QPair<QString, QString>> WorkbookReader::listedSheets(const QString &workbook)
{
    QList<QPair<QString, QString>> listed;
    if (!package.openPart(workbook))
        return listed;
    for (Token token = package.next(); !isEnd(token); token = package.next()) {
        if (token != QXmlStreamReader::StartElement || package.xml().name() != u"sheet")
            continue;
        if (listed.size() == MaxRelationships) {
            package.fail(WorkbookText::tr("工作簿列出的工作表过多"));
            break;
        }
        // The id lives in the relationships namespace, whatever its prefix.
        const QXmlStreamAttributes attributes = package.xml().attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            // An attribute without a prefix has no namespace, so a plain id does not count. A
            // sheet without a qualified id is not listed at all.
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty()) {
                listed.append({attributes.value(QStringLiteral("name")).toString(),
                               attribute.value().toString()});
                break;
            }
        }
    }
    return listed;
}

// Each item is plain text or a run of formatted pieces; phonetic hints (rPh) are not part of
// the text.
bool WorkbookReader::readSharedStrings(const QString &partName)
{
    if (!package.openPart(partName))
        return false;
    QString text;
    bool inItem = false;
    bool inText = false;
    int phonetic = 0;
    for (Token token = package.next(); !isEnd(token); token = package.next()) {
        const QXmlStreamReader &xml = package.xml();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"si") {
                inItem = true;
                // resize(0) keeps the buffer for the next item, where clear() would give it up.
                text.resize(0);
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"t") {
                // The pieces of a formatted item are appended to one string. Text outside these
                // elements, such as the whitespace between tags, is dropped because inText is
                // false there.
                inText = inItem && phonetic == 0;
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (inText)
                text.append(xml.text());
            // Each character written as an escape (_x000D_) takes seven.
            if (text.size() > 7 * limits.cellUnits) {
                package.fail(WorkbookText::tr("有一个共享字符串长于上限"));
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"t") {
                inText = false;
            } else if (name == u"rPh") {
                --phonetic;
            } else if (name == u"si") {
                inItem = false;
                if (qsizetype(sharedStrings.size()) >= limits.cells) {
                    package.fail(WorkbookText::tr("工作簿的共享字符串过多"));
                    return false;
                }
                // The check on the raw text is loose: with the default limit it lets 7 x 32767 =
                // 229,369 units through. The decoded length is what must keep to the cell limit.
                const QString decoded = mayHoldEscapes(text) ? decodeSheetText(text) : text;
                if (decoded.size() > limits.cellUnits) {
                    package.fail(
                        WorkbookText::tr("有一个共享字符串长于 %1 个字符").arg(limits.cellUnits));
                    return false;
                }
                // The strings lie end to end in one buffer: after "ab" and "cde" the spans are (0,
                // 2) and (2, 3). An empty item still gets a span, since cells refer to items by
                // position. The text bound, 2^28 units by default, keeps the offsets within 32
                // bits.
                sharedStrings.push_back({quint32(sharedText.size()), quint32(decoded.size())});
                sharedText.append(decoded);
                if (sharedText.size() > limits.textUnits) {
                    package.fail(WorkbookText::tr("工作簿的文本总量超过上限"));
                    return false;
                }
            }
        }
    }
    return package.errorString().isEmpty();
}

// The index counts the sheets open() found and must be in range. The flags say where in a cell the
// reader stands, so only its value or inline text is collected; the cell is delivered at its end
// tag, when type and text are both known.
bool WorkbookReader::readSheet(int index, SheetCellSink &sink)
{
    if (!package.openPart(sheets.at(index).part))
        return false;
    // Only the first sheetData is read: once After is reached, no later element leads back to
    // Inside.
    enum { Before, Inside, After } stage = Before;
    int row = 0;
    int column = 0;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    bool inText = false;
    bool hasValue = false;
    int phonetic = 0;
    CellType type = CellType::Number;
    QString value;
    for (Token token = package.next(); !isEnd(token); token = package.next()) {
        const QXmlStreamReader &xml = package.xml();
        if (token == QXmlStreamReader::Characters) {
            if (inValue || inText) {
                value.append(xml.text());
                // Each character written as an escape (_x000D_) takes seven.
                if (value.size() > 7 * limits.cellUnits) {
                    package.fail(WorkbookText::tr("有一个单元格的文本长于上限"));
                    return false;
                }
            }
            continue;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (stage != Inside) {
                if (stage == Before && name == u"sheetData")
                    stage = Inside;
            } else if (name == u"c") {
                if (row == 0) {
                    package.fail(WorkbookText::tr("工作表中有不属于任何行的单元格"));
                    return false;
                }
                bool placed = false;
                type = CellType::Number;
                // A const copy: iterating the reader's list through a non-const one would
                // detach it, a deep copy for every cell.
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute &attribute : attributes) {
                    if (attribute.name() == u"r") {
                        // A reference sets the row as well as the column, so it takes precedence
                        // over the number of the row element.
                        if (!parseCellReference(attribute.value(), &row, &column)) {
                            package.fail(
                                WorkbookText::tr("工作表在 %1 处有单元格，超出了工作表的范围")
                                    .arg(attribute.value()));
                            return false;
                        }
                        placed = true;
                    } else if (attribute.name() == u"t") {
                        type = cellType(attribute.value());
                    }
                }
                // A cell without a reference follows the one before it: after C5 comes D5. The
                // row's start sets column to 0, so the first such cell lands in column 1.
                if (!placed && ++column > MaxSheetColumns) {
                    package.fail(WorkbookText::tr("第 %1 行超出了最后一列").arg(row));
                    return false;
                }
                inCell = true;
                hasValue = false;
                value.resize(0);
            } else if (name == u"row") {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView number = attributes.value(QStringLiteral("r"));
                bool ok = true;
                // A row without a number follows the last one: after row 5 comes 6. ok starts as
                // true because such a row never goes through toInt().
                row = number.isEmpty() ? row + 1 : number.toInt(&ok);
                if (!ok || row < 1 || row > MaxSheetRows) {
                    package.fail(WorkbookText::tr("工作表中有超出最后一行的行"));
                    return false;
                }
                column = 0;
            } else if (inCell && name == u"v") {
                inValue = true;
            } else if (inCell && name == u"is") {
                inInline = true;
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (inInline && name == u"t") {
                inText = phonetic == 0;
            }
            continue;
        }
        if (token != QXmlStreamReader::EndElement || stage != Inside)
            continue;
        const QStringView name = xml.name();
        if (name == u"v") {
            inValue = false;
            hasValue = inCell;
        } else if (name == u"t") {
            // Must come before inText is reset. A phonetic hint never sets inText, so a cell
            // holding nothing else has no value.
            hasValue = hasValue || inText;
            inText = false;
        } else if (name == u"rPh") {
            --phonetic;
        } else if (name == u"is") {
            inInline = false;
        } else if (name == u"c") {
            inCell = false;
            // A cell that is only formatted has no value and is not delivered. An empty value
            // element does count: in a number cell it fails to parse and arrives as empty text.
            if (hasValue && !deliver(sink, row, column, type, value))
                return false;
        } else if (name == u"row") {
            if (!refuse(sink.rowEnd(row)))
                return false;
        } else if (name == u"sheetData") {
            // What follows the cells is not needed, but is read to its end: only then does
            // the zip's checksum vouch for the cells.
            stage = After;
        }
    }
    // The loop also ends on a parse error, after cells have already gone to the sink; on false the
    // caller has to discard them, as Workbook::load() does.
    return package.errorString().isEmpty();
}

// cell.text is a view into the value buffer, the shared strings or unescaped, and the next cell
// may overwrite it: a sink must copy the text it wants to keep.
bool WorkbookReader::deliver(SheetCellSink &sink, int row, int column, CellType type,
                             QStringView value)
{
    SheetCell cell;
    cell.row = row;
    cell.column = column;
    cell.text = value;
    bool ok = false;
    if (type == CellType::Number) {
        // A sheet cannot hold NaN or infinity; a file that writes "nan" gets its text back.
        cell.number = value.toDouble(&ok);
        ok = ok && std::isfinite(cell.number);
        cell.kind = SheetCell::Kind::Number;
    } else if (type == CellType::Shared) {
        const uint index = value.trimmed().toUInt(&ok);
        if (!ok || index >= sharedStrings.size())
            return refuse(WorkbookText::tr("单元格 %1 引用了不存在的共享字符串")
                              .arg(cellReference(row, column)));
        // Shared strings were decoded and measured when they were loaded, so they skip the text
        // handling below.
        const TextSpan span = sharedStrings[index];
        cell.text = QStringView(sharedText).sliced(span.offset, span.length);
        return refuse(sink.cell(cell));
    } else if (type == CellType::Boolean) {
        // "1" gives true and "0" false; "TRUE" does not parse as an integer and is delivered as
        // text.
        cell.boolean = value.trimmed().toInt(&ok) != 0;
        cell.kind = SheetCell::Kind::Boolean;
    }
    // Text cells, and a number or truth value that does not parse, keep the file's text.
    if (!ok) {
        cell.kind = SheetCell::Kind::Text;
        if (mayHoldEscapes(value)) {
            // Kept outside this block because cell.text only points at it and is still read by the
            // sink.
            unescaped = decodeSheetText(value);
            cell.text = unescaped;
        }
        if (cell.text.size() > limits.cellUnits)
            return refuse(WorkbookText::tr("单元格 %1 的文本长于 %2 个字符")
                              .arg(cellReference(row, column))
                              .arg(limits.cellUnits));
    }
    return refuse(sink.cell(cell));
}

// Turns the sink's answer into a result for the read loop: an empty reason means go on, any other
// is recorded as the error and ends the read.
bool WorkbookReader::refuse(const QString &reason)
{
    if (reason.isEmpty())
        return true;
    package.fail(reason);
    return false;
}
