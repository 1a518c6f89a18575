# The plots of a run, from the data files of `loadgen plot-data`:
#   gnuplot -e "data='DIR'; out='RESULTS'" bench/plots.gnuplot
# Both show what the summary's table shows: the throughput of the median
# round, and the p50 latency at each table size.
set terminal pngcairo size 900,560 font ",11"
set grid
set key below

set output out."/throughput.png"
set title "Throughput against concurrency (mixed cycle, median round)"
set xlabel "connections"
set ylabel "requests per second"
set logscale x 2
set yrange [0:*]
plot data."/throughput.dat" using 1:2 with linespoints lw 2 title "server", \
     "" using 1:3 with linespoints lw 2 dt 2 title "baseline: same statements straight to the database"

set output out."/latency_size.png"
set title "Latency against table size (one connection, p50)"
set xlabel "terms in the table"
set ylabel "microseconds"
set logscale x 10
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set yrange [*:*]
plot data."/size.dat" using 1:2 with linespoints lw 2 title "server insterm", \
     "" using 1:3 with linespoints lw 2 title "server general", \
     "" using 1:4 with linespoints lw 1 dt 2 title "baseline insterm", \
     "" using 1:5 with linespoints lw 1 dt 2 title "baseline general", \
     "" using 1:6 with linespoints lw 2 title "ontcomm insterm (whole run)", \
     "" using 1:7 with linespoints lw 2 title "ontcomm gen (whole run)"
