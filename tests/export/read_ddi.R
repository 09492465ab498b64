# Reads a DDI Codebook the way a DDI reader of fixed-width files does (the data file's name,
# structure and charset; each record group's record type and the variable that holds it; each
# variable's record types, location, implied decimals, format, label and categories), then
# reads the data file by those positions alone and compares every value with the CSV tables
# that `data` wrote. Prints every difference, one per line; nothing when they agree. Writes
# what it read of the DDI into DUMP, one tab-separated line per title, record group, variable
# and category, every text as the hex of its UTF-8 bytes.
#   Rscript read_ddi.R DDI TABLES.tsv DUMP [NAME...]
# TABLES.tsv: per table that `data` wrote, the hex of its record type as the data holds it
# (empty for a file of one record type without one) and the path of its CSV. The NAMEs are
# variables whose values are not compared: the dictionary reads them otherwise than by their
# columns alone (the export says so).
args <- commandArgs(trailingOnly = TRUE)
ns <- c(d = "ddi:codebook:2_5")
ddi <- xml2::read_xml(args[1])
first <- function(node, path) xml2::xml_find_first(node, path, ns)
every <- function(node, path) xml2::xml_find_all(node, path, ns)
problem <- function(...) cat(paste0(...), "\n", sep = "")
hex <- function(x) if (is.na(x)) "NA" else paste(as.character(charToRaw(enc2utf8(x))), collapse = "")
unhex <- function(h) if (h == "") "" else rawToChar(as.raw(strtoi(substring(h, seq(1, nchar(h), 2), seq(2, nchar(h), 2)), 16L)))
blanks_trimmed <- function(x) sub(" +$", "", sub("^ +", "", x))
missing_words <- c("MISSING", "NOTAPPL", "DEFAULT")

# --- The DDI.
file_txt <- first(ddi, "/d:codeBook/d:fileDscr/d:fileTxt")
file_name <- xml2::xml_text(first(file_txt, "d:fileName"))
structure <- xml2::xml_attr(first(file_txt, "d:fileStrc"), "type")
charset <- xml2::xml_attr(first(file_txt, "d:fileType"), "charset")
groups <- every(file_txt, "d:fileStrc/d:recGrp")
group_types <- xml2::xml_attr(groups, "rectype")
recidvar <- xml2::xml_attr(groups[[1]], "recidvar")
if (length(groups) == 1 && structure != "rectangular") problem("one record group in a ", structure, " file")
if (length(groups) > 1 && structure != "hierarchical") problem(length(groups), " record groups in a ", structure, " file")

read_var <- function(v) {
  location <- first(v, "d:location")
  categories <- every(v, "d:catgry")
  ranges <- every(v, "d:invalrng/d:range")
  rectype <- xml2::xml_attr(v, "rectype")
  list(name = xml2::xml_attr(v, "name"),
       rectypes = if (is.na(rectype)) character(0) else strsplit(rectype, " ", fixed = TRUE)[[1]],
       start = as.integer(xml2::xml_attr(location, "StartPos")),
       end = as.integer(xml2::xml_attr(location, "EndPos")),
       width = as.integer(xml2::xml_attr(location, "width")),
       dcml = as.integer(xml2::xml_attr(v, "dcml")),
       numeric = xml2::xml_attr(first(v, "d:varFormat"), "type") == "numeric",
       label = xml2::xml_text(first(v, "d:labl")),
       note = xml2::xml_text(first(v, "d:txt")),
       values = vapply(categories, function(c) xml2::xml_text(first(c, "d:catValu")), ""),
       labels = vapply(categories, function(c) xml2::xml_text(first(c, "d:labl")), ""),
       missing = xml2::xml_attr(categories, "missing") %in% "Y",
       miss_types = xml2::xml_attr(categories, "missType"),
       range_min = as.numeric(xml2::xml_attr(ranges, "min")),
       range_max = as.numeric(xml2::xml_attr(ranges, "max")))
}
vars <- lapply(every(ddi, "/d:codeBook/d:dataDscr/d:var"), read_var)
names(vars) <- vapply(vars, function(v) v$name, "")

dump <- c(paste("title", hex(xml2::xml_text(first(ddi, "/d:codeBook/d:stdyDscr/d:citation/d:titlStmt/d:titl"))), sep = "\t"))
for (g in seq_along(groups))
  dump <- c(dump, paste("group", hex(group_types[g]), hex(xml2::xml_text(first(groups[[g]], "d:labl"))), sep = "\t"))
for (v in vars) {
  dump <- c(dump, paste("var", hex(v$name), hex(v$label), hex(v$note), v$dcml, v$numeric, v$start, v$end,
                        hex(paste(v$rectypes, collapse = " ")), sep = "\t"))
  for (k in seq_along(v$values))
    dump <- c(dump, paste("cat", hex(v$name), hex(v$values[k]), hex(v$labels[k]), v$missing[k],
                          if (is.na(v$miss_types[k])) "" else v$miss_types[k], sep = "\t"))
}
writeLines(dump, args[3], useBytes = TRUE)

# --- The data file, by positions alone.
lines <- iconv(readLines(file_name, warn = FALSE), from = charset, to = "UTF-8")
field <- function(v) {
  text <- substr(lines, v$start, v$end)
  paste0(text, strrep(" ", v$width - nchar(text)))  # a short line reads as blank beyond its end
}
line_types <- if (is.na(recidvar)) rep(NA_character_, length(lines)) else field(vars[[recidvar]])

# A value's category that marks it missing, or an invalid range it is in.
missing_code <- function(v, value) {
  hit <- v$missing & abs(suppressWarnings(as.numeric(v$values)) - value) < 1e-9 * max(1, abs(value))
  hit[is.na(hit)] <- FALSE
  if (any(hit)) return(v$miss_types[which(hit)[1]])
  if (any(value >= v$range_min & value <= v$range_max)) return("range")
  ""
}

compare_column <- function(v, text, rows, expected) {
  if (!v$numeric) {
    got <- sub(" +$", "", text)
    for (r in which(got != expected)) problem(v$name, " line ", rows[r], ": '", got[r], "' for '", expected[r], "'")
    return()
  }
  trimmed <- blanks_trimmed(text)
  value <- ifelse(trimmed == "", NA, suppressWarnings(as.numeric(trimmed)) / 10^v$dcml)
  for (r in seq_along(expected)) {
    want <- expected[r]; got <- value[r]
    where <- paste0(v$name, " line ", rows[r], ": ")
    code <- if (is.na(got)) "" else missing_code(v, got)
    if (want == "") {
      if (!is.na(got)) problem(where, got, " for a blank")
    } else if (want %in% missing_words) {
      # A blank field that data writes as a code: a missing category of no value says so.
      if (trimmed[r] == "" && !any(v$missing & v$values == "" & v$miss_types %in% want))
        problem(where, "a blank field is ", want, " but no category of no value says so")
      if (!is.na(got) && code == "") problem(where, got, " is not marked missing for ", want)
      if (!is.na(got) && code != "range" && code != "" && code != want) problem(where, got, " is ", code, " for ", want)
    } else if (is.na(got) || abs(got - as.numeric(want)) > 1e-9 * max(1, abs(got))) {
      problem(where, got, " for ", want)
    } else if (code != "") {
      problem(where, got, " is marked missing (", code, ") for ", want)
    }
  }
}

tables <- if (file.size(args[2]) == 0) list(character(0), character(0)) else
  read.delim(args[2], header = FALSE, colClasses = "character", quote = "", na.strings = character(0))
for (g in seq_along(groups)) {
  type <- group_types[g]
  rows <- if (is.na(recidvar)) seq_along(lines) else which(line_types == type)
  at <- which(vapply(tables[[1]], unhex, "") == (if (is.na(type)) "" else type))
  if (length(at) == 0) {
    if (length(rows) > 0) problem("record type '", type, "': ", length(rows), " lines but no table")
    next
  }
  csv <- read.csv(tables[[2]][at], colClasses = "character", na.strings = character(0), check.names = FALSE,
                  encoding = "UTF-8")
  listed <- if (is.na(type)) NULL else blanks_trimmed(type)
  mine <- Filter(function(v) !identical(v$name, recidvar) && (is.null(listed) || listed %in% v$rectypes), vars)
  mine_names <- vapply(mine, function(v) v$name, "", USE.NAMES = FALSE)
  if (!identical(sort(mine_names), sort(setdiff(names(csv), "line"))))
    problem("record type '", type, "' variables: ", paste(mine_names, collapse = ","), " for ",
            paste(names(csv), collapse = ","))
  if (!identical(as.integer(csv$line), rows)) {
    problem("record type '", type, "': lines ", paste(head(rows), collapse = ","), " for ", paste(head(csv$line), collapse = ","))
    next
  }
  for (v in mine) if (!is.null(csv[[v$name]]) && !(v$name %in% args[-(1:3)])) compare_column(v, field(v)[rows], rows, csv[[v$name]])
}
