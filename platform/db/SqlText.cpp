/*
 * Reads SQL text by scanning characters rather than parsing. codeMask marks which characters are
 * code rather than quoted text or comments, and the parameter rewrite, the WHERE splice, the read
 * check and the script split all start from that mask. spliceCondition also relies on
 * topLevelWords to find clause keywords outside brackets and qualified names. writtenTables uses
 * its own tokenizer, codeTokens, which reduces strings to a marker and joins qualified names into
 * one token. All functions are stateless.
 */
#include "db/SqlText.h"

#include "db/Error.h"

#include <vector>

namespace db::sql {

namespace {

// Marks each character that is SQL code (not inside a quoted string, quoted identifier or comment).
// lineCommentAtEnd tells whether the text ends inside a '--' or '#' comment.
std::vector<bool> codeMask(const QString& s, bool* lineCommentAtEnd = nullptr)
{
    // The mask starts all false and only the final branch sets a position true, so quote
    // characters, comment markers and everything between them stay non-code.
    const qsizetype n = s.size();
    std::vector<bool> code(static_cast<size_t>(n), false);
    qsizetype i = 0;
    bool openLineComment = false;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        // Reset on every step, so only a line comment that runs to the very end of the text leaves
        // it true.
        openLineComment = false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n) {
                // A backslash skips the next character inside '...' and "..." but not inside
                // backticks, so 'it\'s' ends at its last quote.
                if (s.at(j) == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (s.at(j) == c) {
                    // A doubled quote stays inside the string: 'it''s' is one string.
                    if (j + 1 < n && s.at(j + 1) == c) { // doubled quote
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j runs to the end (or one past it after a final backslash),
            // the loop ends and the rest of the text stays non-code.
            i = j + 1;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-') &&
                    (i + 2 >= n || s.at(i + 2).isSpace())) ||
                   c == QLatin1Char('#')) {
            // '--' counts as a comment only before whitespace or the end of the text, so "a--1"
            // stays code, while '#' always starts one; the newline itself is left to the next step
            // and marked as code.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            // True only when no newline closed the comment.
            openLineComment = i >= n;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            i = end < 0 ? n : end + 2;
        } else {
            code[static_cast<size_t>(i)] = true;
            ++i;
        }
    }
    if (lineCommentAtEnd)
        *lineCommentAtEnd = openLineComment;
    return code;
}

bool isWordChar(QChar c)
{
    // Accepts '$' and letters and digits of any script, unlike the ASCII-only name checks below
    // used for parameters.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isNameStart(QChar c)
{
    // Parameter names start with an ASCII letter or '_', so a ':' before a non-ASCII letter is
    // copied unchanged.
    return (c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_');
}

struct Word
{
    // start is inclusive and end exclusive, both offsets into the scanned text; upper is the
    // upper-cased word for keyword comparison.
    qsizetype start;
    qsizetype end;
    QString upper;
};

// Words at parenthesis depth 0 outside quotes and comments.
std::vector<Word> topLevelWords(const QString& s, const std::vector<bool>& code)
{
    std::vector<Word> words;
    int depth = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        if (!code[static_cast<size_t>(i)]) {
            ++i;
            continue;
        }
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            // A word also ends at the first non-code character, such as a comment directly after
            // it.
            while (j < n && code[static_cast<size_t>(j)] && isWordChar(s.at(j)))
                ++j;
            // A word touching a '.' on either side belongs to a qualified name, so in "t.order" or
            // "order.id" the keyword-like part is not taken as a clause.
            const bool qualified =
                (i > 0 && s.at(i - 1) == QLatin1Char('.')) || (j < n && s.at(j) == QLatin1Char('.'));
            if (depth == 0 && !qualified)
                words.push_back({i, j, s.mid(i, j - i).toUpper()});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

Positional toPositional(const QString& sql)
{
    Positional out;
    const std::vector<bool> code = codeMask(sql);
    const qsizetype n = sql.size();
    out.text.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char(':') && code[static_cast<size_t>(i)]) {
            // Copied whole, so the second ':' is not read as the start of a parameter.
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) { // '::' is not a parameter
                out.text += QLatin1String("::");
                i += 2;
                continue;
            }
            // A ':' right after a name character, as in "a:b", is not a parameter; ':=' falls
            // through because '=' cannot start a name.
            const bool afterWord = i > 0 && isNameChar(sql.at(i - 1));
            if (!afterWord && i + 1 < n && isNameStart(sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(sql.at(j)))
                    ++j;
                // "a = :id OR b = :id" gives "a = ? OR b = ?" with names id, id.
                out.names << sql.mid(i + 1, j - i - 1);
                out.text += QLatin1Char('?');
                i = j;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    return out;
}

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    for (const QString& name : toPositional(sql).names) {
        bool seen = false;
        for (const QString& n : names)
            seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << name;
    }
    return names;
}

QString spliceCondition(const QString& sqlIn, const QString& conditionIn)
{
    const QString condition = conditionIn.trimmed();
    if (condition.isEmpty())
        return sqlIn;
    QString sql = sqlIn;
    // A trailing ';' would leave the condition outside the statement.
    {
        // Walks back over whitespace and code ';' only; the text is cut only if a ';' was among
        // them, so "SELECT 1 ;  " becomes "SELECT 1" while plain trailing blanks stay.
        const std::vector<bool> code = codeMask(sql);
        qsizetype end = sql.size();
        while (end > 0 && (sql.at(end - 1).isSpace() ||
                           (sql.at(end - 1) == QLatin1Char(';') && code[static_cast<size_t>(end - 1)])))
            --end;
        if (end < sql.size() && sql.mid(end).contains(QLatin1Char(';')))
            sql.truncate(end);
    }
    // Masked again because truncation may have shortened the text.
    const std::vector<bool> code = codeMask(sql);
    const std::vector<Word> words = topLevelWords(sql, code);

    qsizetype whereEnd = -1;
    qsizetype stop = sql.size();
    for (size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        const QString next = k + 1 < words.size() ? words[k + 1].upper : QString();
        // Any top-level UNION, EXCEPT or INTERSECT met before a clause word throws a usage error
        // carrying the caller's original text.
        if (w.upper == QLatin1String("UNION") || w.upper == QLatin1String("EXCEPT") ||
            w.upper == QLatin1String("INTERSECT"))
            throw Error::usage(QStringLiteral("a filter cannot be added to a statement with %1").arg(w.upper),
                               sqlIn);
        // Only the first top-level WHERE counts; whereEnd is the offset just past that keyword.
        if (w.upper == QLatin1String("WHERE") && whereEnd < 0) {
            whereEnd = w.end;
            continue;
        }
        // The two-word checks need BY after GROUP or ORDER, UPDATE after FOR and IN after LOCK
        // before a word ends the WHERE part.
        const bool clause = ((w.upper == QLatin1String("GROUP") || w.upper == QLatin1String("ORDER")) &&
                             next == QLatin1String("BY")) ||
                            w.upper == QLatin1String("HAVING") || w.upper == QLatin1String("WINDOW") ||
                            w.upper == QLatin1String("LIMIT") ||
                            (w.upper == QLatin1String("FOR") && next == QLatin1String("UPDATE")) ||
                            (w.upper == QLatin1String("LOCK") && next == QLatin1String("IN"));
        if (clause) {
            stop = w.start;
            break;
        }
    }

    // head is everything before the first clause word (the whole text if none); tail is kept
    // verbatim.
    QString head = sql.left(stop);
    QString tail = sql.mid(stop);
    // Keep the statement's own line breaks; only the joint gets a blank (or a line break after a comment).
    qsizetype trimmed = head.size();
    // Trailing whitespace moves from head into gap and is put back between the result and tail,
    // keeping the statement's own line breaks.
    while (trimmed > 0 && head.at(trimmed - 1).isSpace())
        --trimmed;
    const QString gap = head.mid(trimmed);
    head.truncate(trimmed);
    bool commentAtEnd = false;
    // Run only to learn whether head ends inside a line comment; text appended on that same line
    // would be commented out, so the joint becomes a line break.
    codeMask(head, &commentAtEnd);
    const QString joint = commentAtEnd ? QStringLiteral("\n") : QString();
    QString result;
    if (whereEnd >= 0) {
        // "SELECT * FROM t WHERE a = 1 ORDER BY b" with "c = 2" gives "SELECT * FROM t WHERE (a =
        // 1) AND (c = 2) ORDER BY b": head.left(whereEnd) ends after WHERE, the old condition is
        // trimmed and bracketed, gap " " rejoins the tail.
        result = head.left(whereEnd) + QLatin1String(" (") + head.mid(whereEnd).trimmed() + joint +
                 QLatin1String(") AND (") + condition + QLatin1Char(')');
    } else {
        // Without a WHERE, "SELECT * FROM t" with "c = 2" gives "SELECT * FROM t WHERE c = 2".
        result = head + joint + QLatin1String(" WHERE ") + condition;
    }
    if (tail.isEmpty())
        return result;
    // With no gap a single blank is added, so the closing ')' or condition does not run into the
    // clause word.
    return result + (gap.isEmpty() ? QStringLiteral(" ") : gap) + tail;
}

bool isReadStatement(const QString& sql)
{
    const std::vector<bool> code = codeMask(sql);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Whitespace, '(' and comments are skipped, so "(SELECT ...)" or a statement after a
        // leading comment is judged by its first word.
        if (!code[static_cast<size_t>(i)] || sql.at(i).isSpace() || sql.at(i) == QLatin1Char('('))
            continue;
        qsizetype j = i;
        // Only the first code word decides; a first code character that is not a word character
        // gives an empty word and false.
        while (j < n && isWordChar(sql.at(j)))
            ++j;
        const QString w = sql.mid(i, j - i).toUpper();
        return w == QLatin1String("SELECT") || w == QLatin1String("SHOW") || w == QLatin1String("DESC") ||
               w == QLatin1String("DESCRIBE") || w == QLatin1String("EXPLAIN") || w == QLatin1String("WITH");
    }
    // Empty or comment-only text counts as not a read.
    return false;
}

namespace {

// Words (names, with '.' inside qualified ones; backquoted names unquoted) and single punctuation
// characters of the code; strings come out as one "'" token.
QStringList codeTokens(const QString& sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c)
                j += sql.at(j) == QLatin1Char('\\') ? 2 : 1;
            tokens << QStringLiteral("'");
            i = j + 1;
        } else if (c == QLatin1Char('`')) {
            // An unclosed backtick takes the rest of the text as the name.
            const qsizetype end = sql.indexOf(QLatin1Char('`'), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            QString name = sql.mid(i + 1, stop - i - 1);
            i = stop + 1;
            // `schema`.`table` stays one name.
            while (i < n && sql.at(i) == QLatin1Char('.')) {
                qsizetype j = i + 1;
                if (j < n && sql.at(j) == QLatin1Char('`')) {
                    const qsizetype e = sql.indexOf(QLatin1Char('`'), j + 1);
                    const qsizetype s2 = e < 0 ? n : e;
                    name += QLatin1Char('.') + sql.mid(j + 1, s2 - j - 1);
                    i = s2 + 1;
                } else {
                    while (j < n && isWordChar(sql.at(j)))
                        ++j;
                    name += QLatin1Char('.') + sql.mid(i + 1, j - i - 1);
                    i = j;
                }
            }
            tokens << name;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || c == QLatin1Char('#')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            // Dots are kept inside unquoted words, so db.t is one token.
            while (j < n && (isWordChar(sql.at(j)) || sql.at(j) == QLatin1Char('.')))
                ++j;
            tokens << sql.mid(i, j - i);
            i = j;
        } else {
            // Every other character is its own token, such as "(", "," or "=".
            tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

QString tableName(const QString& token)
{
    // Keeps the part after the last '.', lower-cased: "Shop.Orders" gives "orders".
    return token.section(QLatin1Char('.'), -1).toLower();
}

} // namespace

QStringList writtenTables(const QString& sql)
{
    const QStringList t = codeTokens(sql);
    if (t.isEmpty())
        return {};
    const QString verb = t.constFirst().toUpper();
    static const QStringList modifiers{QStringLiteral("LOW_PRIORITY"), QStringLiteral("DELAYED"),
                                       QStringLiteral("HIGH_PRIORITY"), QStringLiteral("IGNORE"),
                                       QStringLiteral("QUICK"), QStringLiteral("INTO")};
    qsizetype i = 1;
    // Modifiers are skipped: "INSERT IGNORE INTO `db`.`T` ..." leaves i on "db.T", which gives
    // "t".
    while (i < t.size() && modifiers.contains(t.at(i).toUpper()))
        ++i;
    QStringList tables;
    if (verb == QLatin1String("INSERT") || verb == QLatin1String("REPLACE")) {
        if (i < t.size())
            tables << tableName(t.at(i));
        return tables;
    }
    if (verb != QLatin1String("UPDATE") && verb != QLatin1String("DELETE"))
        return {};
    // The table list ends at SET (UPDATE) or WHERE, ORDER, LIMIT, RETURNING (DELETE), outside brackets.
    static const QStringList ends{QStringLiteral("SET"), QStringLiteral("WHERE"), QStringLiteral("ORDER"),
                                  QStringLiteral("LIMIT"), QStringLiteral("RETURNING")};
    static const QStringList before{QStringLiteral(","), QStringLiteral("JOIN"), QStringLiteral("FROM"),
                                    QStringLiteral("USING"), QStringLiteral("STRAIGHT_JOIN")};
    // True at the start and after a top-level ',', JOIN, FROM, USING or STRAIGHT_JOIN; only a word
    // in such a position is taken as a table.
    bool tablePosition = true; // right after the verb and its modifiers
    int depth = 0;
    for (; i < t.size(); ++i) {
        const QString& w = t.at(i);
        const QString upper = w.toUpper();
        if (w == QLatin1String("("))
            ++depth;
        else if (w == QLatin1String(")"))
            --depth;
        // Checked only outside brackets, so a WHERE inside a subquery does not end the table list.
        if (depth == 0 && ends.contains(upper))
            break;
        // The first-character test keeps punctuation and the "'" string marker out; "DELETE a FROM
        // t AS a JOIN u ON ... WHERE" gives a, t and u.
        if (depth == 0 && tablePosition && w != QLatin1String("(") && isWordChar(w.at(0)) &&
            !before.contains(upper))
            tables << tableName(w);
        tablePosition = depth == 0 && before.contains(upper);
    }
    // Duplicates are removed, keeping the first occurrence's place.
    tables.removeDuplicates();
    return tables;
}

QStringList splitScript(const QString& script)
{
    QStringList out;
    // Masked once for the whole script, so a ';' inside a quote or comment never splits.
    const std::vector<bool> code = codeMask(script);
    qsizetype from = 0;
    const auto take = [&](qsizetype to) {
        const QString s = script.mid(from, to - from).trimmed();
        // A piece of comments only is no statement.
        const std::vector<bool> c = codeMask(s);
        bool any = false;
        for (qsizetype i = 0; i < s.size() && !any; ++i)
            any = c[static_cast<size_t>(i)] && !s.at(i).isSpace();
        if (any)
            out << s;
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) == QLatin1Char(';') && code[static_cast<size_t>(i)]) {
            take(i);
            from = i + 1;
        }
    }
    // The piece after the last code ';', or the whole script if there is none.
    take(script.size());
    return out;
}

} // namespace db::sql
