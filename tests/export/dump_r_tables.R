# Sources an R script that `export --to r` wrote and writes what its data frames hold into
# one UTF-8 file, for the test to compare with `data`'s CSV and the dictionary:
#   Rscript dump_r_tables.R SCRIPT.R OUT.txt
# One record per line, fields separated by tabs, texts escaped (\\ \t \n \r):
#   haven   TRUE|FALSE                      whether haven was found
#   table   NAME ROWS LABEL
#   column  NAME TYPE CLASS LABEL           TYPE: typeof(); CLASS: class() joined by ","
#   label   VALUE TEXT                      one per value label (attr "labels")
#   values  V1 V2 ...                       numbers as %.17g, NA, M:CODE for a user-missing code,
#                                           T:TAG for haven's tagged NA
args <- commandArgs(trailingOnly = TRUE)
script <- new.env()
source(args[1], local = script, encoding = "UTF-8")

escape <- function(x) {
  x <- enc2utf8(as.character(x))
  x <- gsub("\\", "\\\\", x, fixed = TRUE)
  x <- gsub("\t", "\\t", x, fixed = TRUE)
  x <- gsub("\n", "\\n", x, fixed = TRUE)
  gsub("\r", "\\r", x, fixed = TRUE)
}
# haven's tagged NA shows as T: and its tag ("T:b"), which base R cannot make.
tag <- function(v)
  if (is.double(v) && requireNamespace("haven", quietly = TRUE)) haven::na_tag(v) else rep(NA_character_, length(v))
number <- function(v) ifelse(!is.na(tag(v)), paste0("T:", tag(v)), ifelse(is.na(v), "NA", sprintf("%.17g", v)))
record <- function(...) paste(c(...), collapse = "\t")

out <- record("haven", requireNamespace("haven", quietly = TRUE))
for (name in names(script$tables)) {
  table <- script$tables[[name]]
  label <- attr(table, "label", exact = TRUE)
  out <- c(out, record("table", escape(name), nrow(table), escape(if (is.null(label)) "" else label)))
  for (k in seq_along(table)) {
    x <- table[[k]]
    label <- attr(x, "label", exact = TRUE)
    out <- c(out, record("column", escape(names(table)[k]), typeof(x), paste(class(x), collapse = ","),
                         escape(if (is.null(label)) "" else label)))
    labels <- attr(x, "labels", exact = TRUE)
    for (i in seq_along(labels)) {
      value <- unclass(labels)[[i]]
      out <- c(out, record("label", if (is.character(value)) escape(value) else number(value), escape(names(labels)[i])))
    }
    v <- unclass(x)
    shown <- if (is.character(v)) ifelse(is.na(v), "\\N", escape(v)) else number(v)
    coded <- is.na(x) & !is.na(v)  # user-missing codes that haven keeps
    shown[coded] <- paste0("M:", shown[coded])
    out <- c(out, record("values", shown))
  }
}
con <- file(args[2], "wb")
writeLines(out, con, useBytes = TRUE)
close(con)
