# Sourced by the kill tests: whether a save holds exactly the rows of the master data.
#   master_rows MASTER_DIR     sets $objects and $steps from the master files
#   rows_differ DATA_DIR       prints "N objects and M steps, expected ..." when they differ

master_rows() {
  objects=$(($(wc -l < "$1/OBJECTDATA.csv") - 1))
  steps=$(($(wc -l < "$1/PROGRESS.csv") - 1))
}

rows_differ() {
  local have_objects have_steps
  have_objects=$(sqlite3 -readonly "$1/villa.db" "SELECT count(*) FROM ObjectDataSource" 2>/dev/null || true)
  have_steps=$(sqlite3 -readonly "$1/villa.db" "SELECT count(*) FROM ProgressDataSource" 2>/dev/null || true)
  if [[ "$have_objects" != "$objects" || "$have_steps" != "$steps" ]]; then
    echo "${have_objects:-no} objects and ${have_steps:-no} steps, expected $objects and $steps"
  fi
}
