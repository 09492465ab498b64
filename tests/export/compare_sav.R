# Compares pairs of .sav files, the one `data --to sav` wrote and the one the SPSS syntax
# saved, and prints every difference, one per line; nothing when they agree.
#   Rscript compare_sav.R ITEMS DATA1.sav SYNTAX1.sav [DATA2.sav SYNTAX2.sav ...]
# The differences allowed: a string that data widened because a text needs more bytes in
# UTF-8 than its field has columns (the syntax's .sav keeps the data's code page), and the
# values of ITEMS (comma-separated; their columns NAME or NAME_n), whose fields the export
# notes cannot be read by their columns alone. Value labels are compared in the order of
# their values, string values without trailing blanks (SPSS pads them to the width).
args <- commandArgs(trailingOnly = TRUE)
unreadable <- if (args[1] == "") character(0) else strsplit(args[1], ",", fixed = TRUE)[[1]]
args <- args[-1]
read_alone <- function(name) !any(name == unreadable | startsWith(name, paste0(unreadable, "_")))
sorted_labels <- function(labels) {
  if (is.null(labels)) return(NULL)
  values <- unclass(labels)
  if (is.character(values)) values <- sub(" +$", "", values)
  order <- order(values)
  setNames(as.vector(values)[order], names(labels)[order])
}
problem <- function(...) cat(paste0(...), "\n", sep = "")
shown <- function(x) paste(deparse(x), collapse = "")

# The first row whose values differ (numbers within rounding), 0 when none does.
first_difference <- function(a, b) {
  a <- as.vector(unclass(a)); b <- as.vector(unclass(b))
  for (r in seq_along(a)) {
    if (is.na(a[r]) != is.na(b[r])) return(r)
    if (is.na(a[r])) next
    if (is.character(a) || is.character(b)) {
      if (!identical(a[r], b[r])) return(r)
    } else if (abs(a[r] - b[r]) > 1e-9 * max(1, abs(a[r]))) {
      return(r)
    }
  }
  0
}

widened <- function(a, data_format, syntax_format) {
  if (!grepl("^A", data_format) || !grepl("^A", syntax_format)) return(FALSE)
  syntax_width <- as.integer(sub("^A", "", syntax_format))
  as.integer(sub("^A", "", data_format)) > syntax_width && max(0, nchar(a, type = "bytes")) > syntax_width
}

for (k in seq(1, length(args), by = 2)) {
  d <- haven::read_sav(args[k], user_na = TRUE)
  s <- haven::read_sav(args[k + 1], user_na = TRUE)
  table <- basename(args[k])
  if (!identical(names(d), names(s))) {
    problem(table, " names: ", paste(names(d), collapse = ","), " / ", paste(names(s), collapse = ","))
    next
  }
  if (nrow(d) != nrow(s)) {
    problem(table, " rows: ", nrow(d), " / ", nrow(s))
    next
  }
  if (!identical(attr(d, "label"), attr(s, "label"))) problem(table, " file label: ", attr(d, "label"), " / ", attr(s, "label"))
  for (name in names(d)) {
    a <- d[[name]]; b <- s[[name]]
    for (what in c("label", "labels", "na_values", "na_range")) {
      x <- attr(a, what, exact = TRUE); y <- attr(b, what, exact = TRUE)
      if (what == "labels") { x <- sorted_labels(x); y <- sorted_labels(y) }
      if (!identical(x, y)) problem(table, " ", name, " ", what, ": ", shown(x), " / ", shown(y))
    }
    fa <- attr(a, "format.spss"); fb <- attr(b, "format.spss")
    if (!identical(fa, fb) && !widened(a, fa, fb)) problem(table, " ", name, " format: ", fa, " / ", fb)
    r <- if (read_alone(name)) first_difference(a, b) else 0
    if (r > 0) problem(table, " ", name, " row ", r, ": ", shown(unclass(a)[r]), " / ", shown(unclass(b)[r]))
  }
}
