// The R script: base R that reads the data file by its columns into one data frame per
// record type, `tables$<RECORD>`, with the values `data` writes (docs/data.md) and the
// dictionary's labels. Every name and label stands in the script as an R string literal,
// written in ASCII with \u escapes, so that no name can be taken for R code and the script
// reads the same in any locale.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"
#include "libs/util/CodePage.h"
#include "libs/util/TextTools.h"

namespace {

// The code point of the well-formed UTF-8 sequence of length bytes at text[i].
char32_t CodePoint(const std::string& text, size_t i, size_t length) {
  const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3F);
  return c;
}

std::string Hex(char32_t c, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex(static_cast<size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k, c >>= 4) hex[static_cast<size_t>(k)] = kDigits[c & 0xF];
  return hex;
}

// One character as it stands inside an R string literal: quotes, backslashes and controls
// escaped, everything beyond ASCII as \u or \U{}.
void AppendRChar(char32_t c, std::string& out) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F)
    out += static_cast<char>(c);
  else if (c <= 0xFFFF)
    out += "\\u" + Hex(c, 4);
  else
    out += "\\U{" + Hex(c, 6) + "}";
}

// Writes the script while it collects what the script cannot carry.
class RScriptWriter {
 public:
  explicit RScriptWriter(const ExportSource& source) : source_(source) {}

  ExportText Write();

 private:
  // A UTF-8 text as an R string literal. R strings cannot hold NUL: it is left out, and
  // said once for the item that names it (about).
  std::string Literal(const std::string& text, const std::string& about);
  // Bytes of the data file as R sees them once read as Latin-1: one character per byte,
  // which is how the script compares record types whatever the code page.
  static std::string ByteLiteral(const std::string& bytes);

  void WriteHeader();
  void WriteTable(const DataTable& table, const std::string& name);
  std::string ColumnCall(const DataColumn& column);
  std::string LabelArguments(const DataColumn& column);
  void Note(const DataColumn& column, size_t count, const std::string& oneThing, const std::string& things,
            const std::string& why);

  const ExportSource& source_;
  std::string text_;
  std::vector<std::string> notes_;
  std::set<std::string> nulNoted_;
};

// A UTF-8 text in ASCII as it stands inside an R string literal; NUL, which R strings
// cannot hold, is left out (nul tells whether there was one).
std::string Escaped(const std::string& text, bool* nul = nullptr) {
  const std::string valid = ValidUtf8(text);
  std::string out;
  for (size_t i = 0; i < valid.size();) {
    const size_t length = CharacterBytes(valid, i);
    const char32_t c = CodePoint(valid, i, length);
    i += length;
    if (c != 0)
      AppendRChar(c, out);
    else if (nul)
      *nul = true;
  }
  return out;
}

std::string RScriptWriter::Literal(const std::string& text, const std::string& about) {
  bool nul = false;
  std::string literal = "\"" + Escaped(text, &nul) + "\"";
  if (nul && nulNoted_.insert(about).second)
    notes_.push_back(about + ": a NUL character in a name or label is left out: R strings cannot hold it");
  return literal;
}

std::string RScriptWriter::ByteLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char byte : bytes) {
    if (byte != 0) AppendRChar(byte, out);
  }
  return out + "\"";
}

// A number as R reads it back exactly (a dictionary's "inf" is a number too).
std::string Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0) return "0";  // -0 too: R takes 0 and -0 for one value
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "NA";
}

std::string Integer(long long value) { return std::to_string(value) + "L"; }

// "c(a, b, ...)" of items already written in R.
std::string Vector(const std::vector<std::string>& items) {
  std::string out = "c(";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + ")";
}

void RScriptWriter::Note(const DataColumn& column, size_t count, const std::string& oneThing,
                         const std::string& things, const std::string& why) {
  if (count == 0) return;
  notes_.push_back(NoteName(column) + ": " + std::to_string(count) + " " + (count == 1 ? oneThing : things) + " " +
                   (count == 1 ? "is" : "are") + " not carried: " + why);
}

// The arguments values = and labels = of a column: single values, each once (haven takes
// one label per value).
std::string RScriptWriter::LabelArguments(const DataColumn& column) {
  std::vector<std::pair<std::string, const std::string*>> pairs;  // the value in R, its label
  for (const NumericLabel& label : column.labels) pairs.emplace_back(Number(label.value), &label.label);
  for (const TextLabel& label : column.textLabels) pairs.emplace_back(Literal(label.value, NoteName(column)), &label.label);
  std::vector<std::string> values, labels;
  std::set<std::string> seen;
  for (const auto& [value, label] : pairs) {
    if (!seen.insert(value).second) continue;
    values.push_back(value);
    labels.push_back(Literal(*label, NoteName(column)));
  }
  size_t specialRanges = 0;
  for (const SpecialCode& code : column.specials) specialRanges += code.from != code.to;
  Note(column, column.rangeLabels.size(), "label of a range of values", "labels of ranges of values",
       "R's value labels label single values only");
  Note(column, specialRanges, "label of a range of special codes", "labels of ranges of special codes",
       "R's value labels label single values only; the codes read as missing all the same");
  Note(column, pairs.size() - values.size(), "second label of a value", "second labels of values",
       "R takes one label per value");
  if (values.empty()) return "";
  return ", values = " + Vector(values) + ", labels = " + Vector(labels);
}

// num(name, start, width, ...) or txt(...): one column of a table.
std::string RScriptWriter::ColumnCall(const DataColumn& column) {
  const std::string about = NoteName(column);
  std::string call = std::string(column.numeric ? "num(" : "txt(") + Literal(column.name, about) + ", " +
                     Integer(column.start) + ", " + Integer(column.width);
  if (column.numeric && column.decimals > 0) call += ", decimals = " + Integer(column.decimals);
  if (!column.label.empty()) call += ", label = " + Literal(column.label, about);
  call += LabelArguments(column);
  if (!column.specials.empty()) {
    std::vector<std::string> from, to;
    for (const SpecialCode& code : column.specials) {
      from.push_back(Number(code.from));
      to.push_back(Number(code.to));
    }
    call += ", na_from = " + Vector(from) + ", na_to = " + Vector(to);
  }
  if (column.numeric && column.blankMeans != SpecialKind::None) {
    call += ", blank_tag = \"" + std::string(1, MissingTag(column.blankMeans)) + "\"";
    if (!column.blankLabel.empty()) call += ", blank_label = " + Literal(column.blankLabel, about);
  }
  return call + ")";
}

void RScriptWriter::WriteTable(const DataTable& table, const std::string& name) {
  const DataLayout& layout = source_.layout;
  std::string rows = "seq_along(lines)";
  text_ += "\n  # " + Escaped(table.name);
  if (layout.RecordTypeLength() > 0) {
    rows = "which(types == " + ByteLiteral(table.recordType) + ")";
    text_ += ": the lines with \"" + Escaped(OemToHost(table.recordType)) + "\" at column " +
             std::to_string(layout.RecordTypeStart());
  }
  text_ += "\n  tables[[" + Literal(name, table.name) + "]] <- read_table(" + rows + ", " +
           Literal(table.label, table.name) + ", list(\n";
  for (size_t c = 0; c < table.columns.size(); ++c)
    text_ += "    " + ColumnCall(table.columns[c]) + (c + 1 < table.columns.size() ? ",\n" : "\n");
  text_ += "  ))\n";
}

// The beginning of the reading part of the script: the same for every dictionary.
constexpr char kReaderStart[] = R"R(
tables <- local({
  use_haven <- requireNamespace("haven", quietly = TRUE)
  con <- file(data_file, "rb")
  lines <- readLines(con, warn = FALSE)
  close(con)
  # Positions count bytes whatever the code page: the texts are decoded field by field.
  Encoding(lines) <- "bytes"

  num <- function(name, start, width, decimals = 0L, label = "", values = NULL, labels = NULL,
                  na_from = numeric(0), na_to = numeric(0), blank_tag = NULL, blank_label = "")
    list(name = name, start = start, width = width, numeric = TRUE, decimals = decimals, label = label,
         values = values, labels = labels, na_from = na_from, na_to = na_to, blank_tag = blank_tag,
         blank_label = blank_label)
  txt <- function(name, start, width, label = "", values = NULL, labels = NULL)
    list(name = name, start = start, width = width, numeric = FALSE, label = label, values = values, labels = labels)
)R";

// How `data` reads a number field through an ORVA or Travo dictionary (docs/data.md).
constexpr char kTravoNumbers[] = R"R(
  # A number field: blanks around it, one sign, digits and one decimal point or comma.
  # Decimals are implied where the field writes no point. Anything else is NA.
  # (as.numeric() gives the value data computes: both round the exact decimal once.)
  read_number <- function(f, width, decimals) {
    value <- rep(NA_real_, length(f))
    ok <- grepl("^ *[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+) *$", f, perl = TRUE, useBytes = TRUE)
    point <- ok & (grepl(".", f, fixed = TRUE, useBytes = TRUE) | grepl(",", f, fixed = TRUE, useBytes = TRUE))
    implied <- ok & !point
    value[implied] <- if (decimals > 0L) as.numeric(f[implied]) / 10^decimals else as.numeric(f[implied])
    value[point] <- as.numeric(chartr(",", ".", f[point]))
    value
  }
)R";

// How VESK reads a number field, which `data` follows for a VESK dictionary: a field of two
// columns has rules of its own, only a minus sign is taken, and trailing blanks stand for
// implied decimal places that were not keyed.
constexpr char kVeskNumbers[] = R"R(
  # A number field as VESK reads it; anything else is NA.
  read_number <- function(f, width, decimals) {
    f <- paste0(f, strrep(" ", width - nchar(f, "bytes")))  # blank beyond a short line's end
    value <- rep(NA_real_, length(f))
    is <- function(pattern) grepl(pattern, f, perl = TRUE, useBytes = TRUE)
    if (width == 1L) {
      ok <- is("^[0-9]$")
      value[ok] <- as.numeric(f[ok])
      return(value)
    }
    if (width == 2L) {
      two <- is("^[0-9][0-9]$")
      value[two] <- as.numeric(f[two]) / (if (decimals == 1L) 10 else 1)
      one <- is("^( [0-9]|[0-9] |[0-9][.,]|-[0-9])$")
      value[one] <- as.numeric(gsub("[ .,]", "", f[one], perl = TRUE, useBytes = TRUE))
      tenth <- is("^[.,][0-9]$")
      value[tenth] <- as.numeric(substr(f[tenth], 2L, 2L)) / 10
      return(value)
    }
    body <- sub(" +$", "", f, perl = TRUE, useBytes = TRUE)
    trailing <- width - nchar(body, "bytes")
    body <- sub("^ +", "", body, perl = TRUE, useBytes = TRUE)
    whole <- grepl("^-?[0-9]+$", body, perl = TRUE, useBytes = TRUE)
    implied <- ifelse(trailing <= decimals, decimals - trailing, 0)
    value[whole] <- as.numeric(body[whole]) / 10^implied[whole]
    pointed <- grepl("^-?[0-9]*[.,][0-9]+$", body, perl = TRUE, useBytes = TRUE)
    integer <- sub("^-?([0-9]*)[.,].*$", "\\1", body[pointed], perl = TRUE, useBytes = TRUE)
    fraction <- sub("^.*[.,]", "", body[pointed], perl = TRUE, useBytes = TRUE)
    magnitude <- ifelse(nzchar(integer), as.numeric(integer), 0) + as.numeric(fraction) / 10^nchar(fraction, "bytes")
    value[pointed] <- ifelse(startsWith(body[pointed], "-"), -magnitude, magnitude)
    value
  }
)R";

// The rest of the reading part.
constexpr char kReaderEnd[] = R"R(
  # The values that the MISSING, NOTAPPL and DEFAULT codes (from..to) cover.
  special <- function(value, from, to) {
    hit <- rep(FALSE, length(value))
    tolerance <- 1e-9 * pmax(1, abs(value))
    for (k in seq_along(from))
      hit <- hit | (!is.na(value) & value >= from[k] - tolerance & value <= to[k] + tolerance)
    hit
  }
  # A blank field that a code of the dictionary stands for (NOTAPPL): haven's tagged NA of
  # the code's kind, tagged_na("b"), with the code's label; base R has NA, and the label on NA.
  blank_value <- function(field) if (use_haven) haven::tagged_na(field$blank_tag) else NA_real_
  labelled <- function(x, field, na_values = NULL) {
    labels <- if (is.null(field$values)) NULL else structure(field$values, names = field$labels)
    if (!is.null(field$blank_tag) && nzchar(field$blank_label))
      labels <- c(labels, structure(blank_value(field), names = field$blank_label))
    label <- if (nzchar(field$label)) field$label else NULL
    if (use_haven && !is.null(na_values))
      return(haven::labelled_spss(x, labels = labels, na_values = na_values, label = label))
    if (use_haven && !is.null(labels)) return(haven::labelled(x, labels = labels, label = label))
    attr(x, "label") <- label
    attr(x, "labels") <- labels
    x
  }
  read_column <- function(field, lines) {
    f <- substr(lines, field$start, field$start + field$width - 1L)
    if (!field$numeric) {
      x <- iconv(sub(" +$", "", f, perl = TRUE, useBytes = TRUE), fileEncoding, "UTF-8", sub = "?")
      return(labelled(x, field))
    }
    x <- read_number(f, field$width, field$decimals)
    if (!is.null(field$blank_tag)) x[!grepl("[^ ]", f, useBytes = TRUE)] <- blank_value(field)
    if (length(field$na_from) == 0L) return(labelled(x, field))
    coded <- special(x, field$na_from, field$na_to)
    if (use_haven) {
      # The codes stay as user-missing values: is.na() is TRUE, the value shows the code.
      single <- field$na_from[field$na_from == field$na_to]
      return(labelled(x, field, na_values = sort(unique(c(single, x[coded])))))
    }
    x[coded] <- NA
    labelled(x, field)
  }
  read_table <- function(rows, label, fields) {
    columns <- c(list(rows), lapply(fields, read_column, lines = lines[rows]))
    names(columns) <- c("line", vapply(fields, function(field) field$name, ""))
    table <- list2DF(columns)
    if (nzchar(label)) attr(table, "label") <- label
    table
  }
)R";

void RScriptWriter::WriteHeader() {
  const DataLayout& layout = source_.layout;
  text_ += "# " + Escaped(layout.Label().empty() ? std::string("The data file") : layout.Label()) +
           ": one data frame per record type, read from the data file by its columns.\n"
           "# Written by travo-convert-cli export --to r. Base R; with the package haven installed the\n"
           "# labelled columns are haven's labelled vectors, and the MISSING, NOTAPPL and DEFAULT codes stay\n"
           "# in them as user-missing values (is.na() is TRUE; haven::zap_missing() makes them NA).\n"
           "#   Rscript SCRIPT.R [DATA_FILE]     reads DATA_FILE instead of the file below\n"
           "#   source(\"SCRIPT.R\")               in R: then tables[[\"RECORD\"]], tables$RECORD\n\n";
  text_ += "data_file <- " + Literal(source_.dataPath, "The data file's path") + "\n";
  text_ += "fileEncoding <- " + Literal(source_.codePage, "The code page") + "  # the code page of the data's texts\n";
  text_ += "if (sys.nframe() == 0L && length(commandArgs(trailingOnly = TRUE)) > 0L)\n"
           "  data_file <- commandArgs(trailingOnly = TRUE)[[1L]]\n";
}

// The table names as the list holds them: two equal record names told apart by "_2", ...
std::vector<std::string> TableNames(const DataLayout& layout) {
  std::vector<std::string> names;
  for (const DataTable& table : layout.Tables()) names.push_back(table.name);
  return DistinctNames(names);
}

ExportText RScriptWriter::Write() {
  const DataLayout& layout = source_.layout;
  const bool veskNumbers = ReadsVeskNumbers(layout);
  notes_ = PositionNotes(layout, veskNumbers);
  WriteHeader();
  text_ += kReaderStart;
  text_ += veskNumbers ? kVeskNumbers : kTravoNumbers;
  text_ += kReaderEnd;
  std::vector<std::string> types;
  if (layout.RecordTypeLength() > 0) {
    const int64_t start = layout.RecordTypeStart(), length = layout.RecordTypeLength();
    text_ += "\n  # The record type: columns " + std::to_string(start) + " to " + std::to_string(start + length - 1) +
             ", blanks beyond a short line's end; compared byte by byte.\n"
             "  types <- substr(lines, " + Integer(start) + ", " + Integer(start + length - 1) + ")\n"
             "  types <- iconv(paste0(types, strrep(\" \", " + Integer(length) +
             " - nchar(types, \"bytes\"))), \"latin1\", \"UTF-8\")\n";
    for (const DataTable& table : layout.Tables()) types.push_back(ByteLiteral(table.recordType));
  }
  text_ += "  tables <- list()\n";
  const std::vector<std::string> names = TableNames(layout);
  for (size_t t = 0; t < layout.Tables().size(); ++t) {
    // As `data` does, a table that cannot be read leaves its lines out.
    if (const std::string problem = layout.TableProblem(static_cast<int>(t)); !problem.empty()) {
      std::string word = layout.TableWord();
      if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      notes_.push_back(word + " " + layout.Tables()[t].name + " cannot be read: " + problem +
                       "; the script leaves its lines out");
      continue;
    }
    WriteTable(layout.Tables()[t], names[t]);
  }
  if (!types.empty()) {
    text_ += "\n  unread <- which(!types %in% " + Vector(types) + ")\n"
             "  if (length(unread) > 0L)\n"
             "    warning(length(unread), \" lines of no record type are not read: lines \",\n"
             "            paste(head(unread, 10L), collapse = \", \"), if (length(unread) > 10L) \", ...\", call. = FALSE)\n";
  }
  text_ += "  attr(tables, \"label\") <- " + Literal(layout.Label(), "The dictionary") + "\n  tables\n})\n";
  text_ += "\nif (sys.nframe() == 0L)\n"
           "  cat(sprintf(\"%s: %d rows\\n\", names(tables), vapply(tables, nrow, 0L)), sep = \"\")\n";
  // An identification item stands in several tables; its notes are said once.
  std::vector<std::string> notes;
  std::set<std::string> said;
  for (std::string& note : notes_) {
    if (said.insert(note).second) notes.push_back(std::move(note));
  }
  return {std::move(text_), std::move(notes)};
}

}  // namespace

ExportText ExportRScript(const ExportSource& source) { return RScriptWriter(source).Write(); }
